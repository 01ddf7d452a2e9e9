// Transforms: world and local poses through rotated and scaled parents, re-parenting, looking at
// things, turning in place or about the world, and finding children by path.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace tl {
namespace math_transform_test {

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
  // One straight-line distance is compared, not each axis in turn, so small errors on several axes
  // add up against eps. A NaN in either vector makes the comparison false, so it ends in the
  // failure message instead of passing.
  if (math::Distance(actual, expected) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected, float degrees = 0.01f) {
  // The two are compared by the angle between them, in degrees, so the tolerance means the same
  // for any pair of rotations, which a check on the four components would not give.
  float a = math::Angle(actual, expected);
  if (a <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << a << " degrees";
}

// GoogleTest builds a new fixture for each test, so every test starts with its own empty scene and
// names may be reused between tests.
class MathTransform : public ::testing::Test {
 protected:
  // With no parent given the object is a root of the scene, so its local and world poses are the
  // same until it is re-parented.
  Transform& Make(const char* name, Transform* parent = nullptr) { return scene.CreateObject(name, parent).transform(); }
  Scene scene;
};

// Scale, then rotation, then translation must be applied at each level, and the two 90 degree yaws
// must add up to 180.
TEST_F(MathTransform, ChildFollowsItsParentsPositionRotationAndScale) {
  Transform& hull = Make("hull");
  hull.SetLocalPosition({1, 2, 3});
  hull.SetLocalEulerAngles({0, 90, 0});
  hull.SetLocalScale(Vec3(2.f));
  Transform& turret = Make("turret", &hull);
  turret.SetLocalPosition({1, 0, 0});
  turret.SetLocalEulerAngles({0, 90, 0});

  EXPECT_TRUE(Near(turret.position(), {1, 2, 1}));  // (1,0,0) scaled to 2 and turned right: 2 back
  EXPECT_TRUE(SameRotation(turret.rotation(), math::Euler(0, 180, 0)));
  EXPECT_TRUE(Near(turret.forward(), {0, 0, -1}));
  EXPECT_TRUE(Near(turret.lossyScale(), Vec3(2.f)));
  // The turret faces back with an inherited scale of 2, so its local (0, 0, 1) becomes (0, 0, -2),
  // and adding its position (1, 2, 1) gives (1, 2, -1).
  EXPECT_TRUE(Near(turret.TransformPoint({0, 0, 1}), {1, 2, -1}));
  EXPECT_TRUE(Near(turret.InverseTransformPoint({1, 2, -1}), {0, 0, 1}));
  // Directions turn with the object but ignore scale and position: the result has length 1
  // although the scale is 2.
  EXPECT_TRUE(Near(turret.TransformDirection(math::Right), {-1, 0, 0}));
  EXPECT_TRUE(Near(turret.InverseTransformDirection({-1, 0, 0}), math::Right));
}

TEST_F(MathTransform, WorldPositionAgreesWithTheMatrixUnderNonUniformScale) {
  // What the renderer draws (the matrix) and where gameplay thinks the child is must agree.
  Transform& base = Make("base");
  // The stretch is along the base's x only. The tip's (1, 0, 0) is first turned by the arm to (0,
  // 0, -1), which that stretch leaves alone. Scaling before the arm's turn would wrongly give (0,
  // 0, -2).
  base.SetLocalScale({2, 1, 1});
  Transform& arm = Make("arm", &base);
  arm.SetLocalEulerAngles({0, 90, 0});
  Transform& tip = Make("tip", &arm);
  tip.SetLocalPosition({1, 0, 0});
  // GLM matrices are stored by column, and column 3 holds the translation.
  Vec3 drawn(tip.localToWorldMatrix()[3]);
  EXPECT_TRUE(Near(drawn, {0, 0, -1}));
  EXPECT_TRUE(Near(tip.position(), drawn));
  EXPECT_TRUE(Near(arm.TransformPoint(tip.localPosition()), drawn));
}

TEST_F(MathTransform, SettingWorldPoseUnderAParentWritesTheMatchingLocalPose) {
  Transform& parent = Make("parent");
  // The parent's pose has to be complete before the child's world pose is set: the child stores a
  // local pose, so moving the parent later would carry it along.
  parent.SetPosition({5, 0, 0});
  parent.SetEulerAngles({0, -90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("child", &parent);
  child.SetPosition({5, 4, 2});
  child.SetRotation(math::Euler(0, 45, 0));
  EXPECT_TRUE(Near(child.position(), {5, 4, 2}));
  EXPECT_TRUE(SameRotation(child.rotation(), math::Euler(0, 45, 0)));
  // The offset from the parent is (0, 4, 2). Undoing the -90 yaw turns it into (2, 4, 0), and
  // dividing by the scale of 2 leaves (1, 2, 0). The yaw works out as 45 - (-90) = 135.
  EXPECT_TRUE(Near(child.localPosition(), {1, 2, 0}));
  EXPECT_TRUE(SameRotation(child.localRotation(), math::Euler(0, 135, 0)));
}

struct ReparentCase {
  const char* name;
  bool keepWorld;
};

class MathTransformReparent : public MathTransform, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(MathTransformReparent, KeepsTheWorldPoseOrTheLocalPose) {
  Transform& mount = Make("mount");
  mount.SetPosition({0, 3, 0});
  mount.SetEulerAngles({0, 90, 0});
  mount.SetLocalScale({2, 2, 2});
  // The gun starts as a root, so localBefore equals worldBefore; the two modes differ only in
  // which of them survives the move.
  Transform& gun = Make("gun");
  gun.SetPosition({1, 1, 1});
  gun.SetEulerAngles({10, 20, 0});
  Vec3 worldBefore = gun.position();
  Quat rotationBefore = gun.rotation();
  Vec3 localBefore = gun.localPosition();

  gun.SetParent(&mount, GetParam().keepWorld);
  ASSERT_EQ(gun.parent(), &mount);
  EXPECT_EQ(mount.childCount(), 1);
  if (GetParam().keepWorld) {
    EXPECT_TRUE(Near(gun.position(), worldBefore));
    EXPECT_TRUE(SameRotation(gun.rotation(), rotationBefore));
    // Holding the world scale at 1 under a mount scaled by 2 takes a local scale of 0.5.
    EXPECT_TRUE(Near(gun.lossyScale(), Vec3(1.f)));
  } else {
    EXPECT_TRUE(Near(gun.localPosition(), localBefore));
    // Here the gun jumps: its local (1, 1, 1) is doubled, turned to (2, 2, -2) and raised by the
    // mount to (2, 5, -2).
    EXPECT_TRUE(Near(gun.position(), mount.TransformPoint(localBefore)));
  }
  // Detaching must also remove the gun from the mount's child list, whichever mode attached it.
  gun.SetParent(nullptr, true);
  EXPECT_EQ(gun.parent(), nullptr);
  EXPECT_EQ(mount.childCount(), 0);
}

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, MathTransformReparent,
                         ::testing::Values(ReparentCase{"KeepWorld", true}, ReparentCase{"KeepLocal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MathTransform, ReparentingUnderItsOwnChildIsRefused) {
  Transform& a = Make("a");
  Transform& b = Make("b", &a);
  // Accepting this would make a loop, a under b under a, and any walk up to the root would never
  // end. Both links must stay as they were.
  a.SetParent(&b);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(b.parent(), &a);
}

TEST_F(MathTransform, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
  Transform& parent = Make("parent");
  // The turned parent makes sure the world-space look direction is converted to a local rotation
  // and not stored as it is.
  parent.SetEulerAngles({0, 30, 0});
  Transform& eye = Make("eye", &parent);
  eye.SetPosition({1, 1, 1});
  struct {
    Vec3 target;
  } cases[] = {{{1, 1, 5}}, {{-3, 1, 1}}, {{4, -2, 4}}, {{1, 1, -7}}};
  for (auto& c : cases) {
    eye.LookAt(c.target);
    EXPECT_TRUE(Near(eye.forward(), math::Normalized(c.target - Vec3(1, 1, 1))));
    EXPECT_GT(eye.up().y, 0.f);
    EXPECT_NEAR(eye.right().y, 0.f, 1e-4f) << "no roll";
  }
  // The eye still faces the last target, (1, 1, -7), and a zero-length direction must leave that
  // rotation alone.
  Quat before = eye.rotation();
  eye.LookAt(Vec3(1, 1, 1));  // its own position: nowhere to look
  EXPECT_TRUE(SameRotation(eye.rotation(), before));
}

// Only one component of euler may be non-zero, because the test also reads it as an axis and an
// angle: {90, 0, 0} becomes 90 degrees about x.
struct RotateCase {
  const char* name;
  Vec3 euler;
  Transform::Space space;
  Vec3 forwardAfter, upAfter;
};

class MathTransformRotate : public MathTransform, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(MathTransformRotate, TurnsAboutItsOwnAxesOrTheWorldAxes) {
  const RotateCase& c = GetParam();
  Transform& parent = Make("parent");
  parent.SetEulerAngles({0, 45, 0});  // world answers must not depend on the parent
  Transform& t = Make("t", &parent);
  t.SetRotation(math::Euler(0, 90, 0));  // facing right; its own right is world back
  t.Rotate(c.euler, c.space);
  // Pitching about its own right sends forward to down and up to where forward was, (1, 0, 0).
  // About world right, forward lies on the axis and stays, while up tips to (0, 0, 1).
  EXPECT_TRUE(Near(t.forward(), c.forwardAfter));
  EXPECT_TRUE(Near(t.up(), c.upAfter));

  Transform& u = Make("u", &parent);
  u.SetRotation(math::Euler(0, 90, 0));
  u.Rotate(math::Normalized(c.euler), glm::length(c.euler), c.space);  // the axis-angle form agrees
  EXPECT_TRUE(Near(u.forward(), c.forwardAfter));
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, MathTransformRotate,
    ::testing::Values(RotateCase{"PitchSelfTipsItsNoseDown", {90, 0, 0}, Transform::Space::Self, {0, -1, 0}, {1, 0, 0}},
                      RotateCase{"PitchWorldRollsItAboutWorldRight", {90, 0, 0}, Transform::Space::World, {1, 0, 0},
                                 {0, 0, 1}},
                      RotateCase{"YawSelfAndWorldAgreeWhenUpright", {0, 90, 0}, Transform::Space::Self, {0, 0, -1},
                                 {0, 1, 0}},
                      RotateCase{"YawWorld", {0, 90, 0}, Transform::Space::World, {0, 0, -1}, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MathTransform, TranslateMovesAlongItsOwnAxesOrTheWorlds) {
  Transform& t = Make("t");
  t.SetEulerAngles({0, 90, 0});
  // The default space is the object's own, so 2 forward after a 90 degree yaw is 2 along world x.
  t.Translate({0, 0, 2});
  EXPECT_TRUE(Near(t.position(), {2, 0, 0}));
  t.Translate({0, 0, 2}, Transform::Space::World);
  EXPECT_TRUE(Near(t.position(), {2, 0, 2}));
}

TEST_F(MathTransform, LocalChangesAreCountedForThePhysicsSync) {
  Transform& t = Make("t");
  unsigned v = t.version();
  t.SetLocalPosition({1, 0, 0});
  t.SetRotation(math::Euler(0, 10, 0));
  t.SetLocalScale(Vec3(3.f));
  // Each setter counts exactly once, the world-space SetRotation included; counting again in a
  // local setter it passes through would break this.
  EXPECT_EQ(t.version(), v + 3);
}

TEST_F(MathTransform, FindWalksChildNamesBySlashPath) {
  Transform& tank = Make("tank");
  Transform& turret = Make("turret", &tank);
  Transform& gun = Make("gun", &turret);
  Make("gun", &tank);  // same name on another level
  scene.CreateObject("turret");  // a root of the same name

  EXPECT_EQ(tank.Find("turret/gun"), &gun);
  EXPECT_EQ(tank.Find("turret"), &turret);
  // Only direct children match the first name, so this is the tank's own gun and not the one under
  // the turret.
  EXPECT_EQ(tank.Find("gun")->parent(), &tank);
  EXPECT_EQ(tank.Find("turret/missing"), nullptr);
  EXPECT_EQ(tank.Find("gun/turret"), nullptr);
  EXPECT_EQ(scene.Find("tank/turret/gun"), &gun.object());
  EXPECT_EQ(scene.Find("turret")->transform().parent(), nullptr);
  EXPECT_EQ(scene.Find("gun"), nullptr) << "paths start at a root";
  EXPECT_EQ(gun.root(), &tank);
  EXPECT_TRUE(gun.IsChildOf(tank));
  EXPECT_FALSE(tank.IsChildOf(gun));
  EXPECT_EQ(gun.object().Path(), "tank/turret/gun");
  EXPECT_EQ(tank.GetChild(1)->GetSiblingIndex(), 1);
}

}  // namespace math_transform_test
}  // namespace tl
