// Bodies on small fixture scenes stepped at the physics rate: falling and resting, forces,
// kinematic moves and how transforms and the physics world stay in step.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace tl {
namespace physics_body_test {

constexpr float kStep = 0.02f;

// GoogleTest builds a new fixture for each test, so no body or velocity carries over. Physics is
// added in the constructor, before a helper can create an object, and the references the helpers
// return point into this scene.
struct BodyScene : ::testing::Test {
  Scene scene;
  BodyScene() { AddPhysics(scene); }

  // The object keeps its default transform. The resting heights below rely on the surface being at
  // y = 0, where a unit box comes to rest with its centre at 0.5.
  SceneObject& Ground() {
    auto& g = scene.CreateObject("Ground");
    g.AddComponent<GroundCollider>();
    return g;
  }
  // The size is the full edge length, not a half extent. The pose and the kinematic flag are both
  // set before the first step, so a body asked to be kinematic does not fall at all, as the wreck
  // test checks by exact height.
  PhysicsBody& Box(const char* name, Vec3 at, Vec3 size = Vec3(1.f), bool kinematic = false) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>().size = size;
    auto& b = o.AddComponent<PhysicsBody>();
    b.isKinematic = kinematic;
    return b;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
};

// The first 10 steps catch the box in mid-air, and the other 240 give it time to land, settle and
// fall asleep. The 2.5 m drop takes about 0.7 s of the 5 s simulated.
TEST_F(BodyScene, BoxFallsOntoTheGroundAndComesToRest) {
  Ground();
  PhysicsBody& box = Box("Box", {0, 3, 0});
  Steps(10);
  // Free fall for 0.2 s gives about -1.96 m/s, so -1 leaves room for damping but still fails if
  // gravity is missing.
  EXPECT_LT(box.velocity().y, -1.f) << "falling under gravity";
  EXPECT_LT(box.transform().position().y, 3.f) << "the fall reaches the transform";
  Steps(240);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f) << "resting on its face";
  EXPECT_LT(math::Length(box.velocity()), 0.05f);
  EXPECT_NEAR(math::Angle(box.transform().rotation(), math::Identity), 0.f, 1.f) << "a flat landing does not spin it";
  EXPECT_TRUE(box.IsSleeping()) << "a resting body sleeps";
}

TEST_F(BodyScene, ImpulseOnOneKilogramGivesTenMetresPerSecond) {
  // The mass is left at its default, which the expected 10 m/s takes to be 1 kg.
  PhysicsBody& b = Box("Box", {0, 0, 0});
  // With gravity on, the step below would take 0.196 m/s off the speed, far more than the 1e-3
  // allowed.
  b.useGravity = false;
  b.AddForce({0, 10, 0}, ForceMode::Impulse);
  EXPECT_NEAR(b.velocity().y, 10.f, 1e-4f) << "an impulse acts at once";
  Steps(1);
  EXPECT_NEAR(b.velocity().y, 10.f, 1e-3f);
  // One step at 10 m/s is 0.2 m, so the step must already move the body with the velocity the
  // impulse gave it.
  EXPECT_NEAR(b.transform().position().y, 10.f * kStep, 1e-3f);
}

TEST_F(BodyScene, ForceModesScaleByMassAndTime) {
  // The mass is 2 and not 1 so that the modes that divide by mass stand apart from those that
  // don't. The four results are 0.1, 0.2, 5 and 10 m/s, so no mode can pass for another.
  struct Case {
    ForceMode mode;
    float mass;
    float expected;  // vertical speed after one step of (0, 10, 0)
  } cases[] = {
      {ForceMode::Force, 2.f, 10.f / 2.f * kStep},
      {ForceMode::Acceleration, 2.f, 10.f * kStep},
      {ForceMode::Impulse, 2.f, 10.f / 2.f},
      {ForceMode::VelocityChange, 2.f, 10.f},
  };
  for (const Case& c : cases) {
    // Each case gets a scene of its own, so speed from one mode cannot add to the next. The
    // fixture's scene is not stepped here.
    Scene s;
    AddPhysics(s);
    auto& o = s.CreateObject("Box");
    o.AddComponent<BoxCollider>();
    auto& b = o.AddComponent<PhysicsBody>();
    b.mass = c.mass;
    b.useGravity = false;
    s.Frame(kStep);  // the body is in the world
    b.AddForce({0, 10, 0}, c.mode);
    // Force and Acceleration turn into speed over the length of a step, so the velocity is
    // compared after one step for all four modes.
    s.Frame(kStep);
    EXPECT_NEAR(b.velocity().y, c.expected, 1e-3f) << "mode " << int(c.mode);
  }
}

TEST_F(BodyScene, TorqueImpulseSpinsAboutTheGivenAxis) {
  PhysicsBody& b = Box("Cube", {0, 0, 0});
  b.useGravity = false;
  // Drag would wear down the 3 rad/s during the five steps and spoil both the speed and the angle
  // checks.
  b.angularDrag = 0.f;
  // A slanted axis with three unlike components, one of them negative, shows up swapped axes or a
  // lost sign. As a cube's inertia is the same about every axis, the spin has to be parallel to
  // the torque.
  Vec3 axis = glm::normalize(Vec3(1, 2, -1));
  b.AddTorque(axis * 0.5f, ForceMode::Impulse);
  Steps(5);
  Vec3 w = b.angularVelocity();
  // A 1 kg unit cube has inertia 1/6 about every axis: 0.5 N·m·s gives 3 rad/s.
  EXPECT_NEAR(math::Length(w), 3.f, 1e-2f);
  EXPECT_GT(math::Dot(glm::normalize(w), axis), 0.9999f);
  Quat turned = b.transform().rotation();
  // The vector part of a unit quaternion is the turn axis times the sine of half the angle, so
  // normalizing it gives the axis. This needs a turn that isn't zero: here 0.3 rad gives a length
  // of about 0.149.
  Vec3 turnAxis = glm::normalize(Vec3(turned.x, turned.y, turned.z));
  EXPECT_GT(math::Dot(turnAxis, axis), 0.999f) << "the object turns about that axis";
  // Five steps at 3 rad/s make 0.3 rad, or about 17.2 degrees. math::Angle is compared in degrees,
  // hence the conversion.
  EXPECT_NEAR(math::Angle(turned, math::Identity), 3.f * 5 * kStep * math::Rad2Deg, 0.5f);
}

TEST_F(BodyScene, SwitchingKinematicOnFreezesTheBodyWhereItIs) {
  PhysicsBody& b = Box("Box", {0, 10, 0});
  // The spin gives the freeze something to stop besides the fall. Without it the rotation check
  // below would pass even if turning went on.
  b.AddTorque({1, 0, 0}, ForceMode::Impulse);
  Steps(20);
  ASSERT_LT(b.velocity().y, -1.f);
  b.SetKinematic(true);
  // Read before another step runs, so SetKinematic itself has to clear the velocity.
  EXPECT_EQ(b.velocity(), Vec3(0.f));
  Vec3 p = b.transform().position();
  Quat q = b.transform().rotation();
  Steps(30);
  // The comparison is exact: a frozen body may not drift even by a rounding error over the 30
  // steps.
  EXPECT_EQ(b.transform().position(), p);
  EXPECT_EQ(b.transform().rotation(), q);
  EXPECT_EQ(b.velocity(), Vec3(0.f));
  b.SetKinematic(false);
  Steps(10);
  EXPECT_LT(b.transform().position().y, p.y) << "released, it falls again from rest";
  // Ten steps from rest give -1.96 m/s. Had the body kept the -3.9 m/s it fell with before the
  // freeze, this would read about -5.9.
  EXPECT_NEAR(b.velocity().y, -9.81f * 10 * kStep, 0.05f);
}

// A 20 kg body is switched and pushed in one go between two steps, as a tank's death releases
// its hull and jolts it in the same call. Each case says what velocity that leaves it with.
TEST_F(BodyScene, AKinematicSwitchTakesEffectBeforeTheNextCall) {
  using Act = void (*)(PhysicsBody&);
  // One row is a sequence of calls with no step between them, plus the velocity that must be
  // readable straight after. The lambdas capture nothing, which lets them convert to the plain
  // function pointer Act.
  struct Case {
    const char* name;
    bool startsKinematic;
    Act act;
    Vec3 velocity;  // read back at once
    bool frozen;    // it stays where it is over the next steps
  } cases[] = {
      {"released, then an impulse", true,
       [](PhysicsBody& b) {
         b.SetKinematic(false);
         // 200 N·s on 20 kg gives 10 m/s. If the release only took hold at the next step, the
         // impulse would meet a kinematic body and be lost.
         b.AddForce({0, 200, 0}, ForceMode::Impulse);
       },
       {0, 10, 0}, false},
      {"released, then a velocity change", true,
       [](PhysicsBody& b) {
         b.SetKinematic(false);
         // A velocity change ignores mass, so the 20 kg body gets the full 3 m/s.
         b.AddForce({3, 0, 0}, ForceMode::VelocityChange);
       },
       {3, 0, 0}, false},
      {"released, then a velocity set", true,
       [](PhysicsBody& b) {
         b.SetKinematic(false);
         b.SetVelocity({0, 0, -4});
       },
       {0, 0, -4}, false},
      {"falling, frozen, then an impulse", false,
       [](PhysicsBody& b) {
         b.SetKinematic(true);
         // The fall speed has to go and the impulse must leave nothing behind, neither now nor
         // saved up for later steps.
         b.AddForce({0, 200, 0}, ForceMode::Impulse);
       },
       {0, 0, 0}, true},
      {"falling, frozen, then a velocity set", false,
       [](PhysicsBody& b) {
         b.SetKinematic(true);
         b.SetVelocity({5, 0, 0});
       },
       {0, 0, 0}, true},
      {"released, jolted and frozen again", true,
       [](PhysicsBody& b) {
         b.SetKinematic(false);
         b.AddForce({0, 200, 0}, ForceMode::Impulse);
         // The last call decides. The 10 m/s given in between must not outlive the second freeze.
         b.SetKinematic(true);
       },
       {0, 0, 0}, true},
      {"falling, frozen and released again, then an impulse", false,
       [](PhysicsBody& b) {
         b.SetKinematic(true);
         // Passing through kinematic wipes the fall of about -1.96 m/s. If it survived, the
         // impulse would leave about 8 m/s and not 10.
         b.SetKinematic(false);
         b.AddForce({0, 200, 0}, ForceMode::Impulse);
       },
       {0, 10, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    AddPhysics(s);
    auto& o = s.CreateObject("Hull");
    // There is no ground in these scenes, and the height only keeps the numbers clear of zero.
    o.transform().SetPosition({0, 20, 0});
    o.AddComponent<BoxCollider>().size = {3, 1.5f, 5};
    auto& b = o.AddComponent<PhysicsBody>();
    b.mass = 20;
    b.isKinematic = c.startsKinematic;
    for (int i = 0; i < 10; ++i) s.Frame(kStep);  // a dynamic one is falling by now
    // Checks both starts at once: a dynamic hull must be falling faster than 1 m/s, and a
    // kinematic one must not be. Otherwise the frozen cases would have no speed to lose.
    ASSERT_EQ(b.velocity().y < -1.f, !c.startsKinematic);
    c.act(b);
    EXPECT_NEAR(math::Length(b.velocity() - c.velocity), 0.f, 1e-4f) << "at once";
    // Taken after the calls and before the step, as the start point for both outcomes below.
    Vec3 p = b.transform().position();
    s.Frame(kStep);
    if (c.frozen) {
      // With the step above this makes ten, so a push that was only postponed would show.
      for (int i = 0; i < 9; ++i) s.Frame(kStep);
      EXPECT_EQ(b.transform().position(), p);
      EXPECT_EQ(b.velocity(), Vec3(0.f));
    } else {
      // Gravity goes into the velocity first, and the body then moves with the new value. For an
      // upward 10 m/s that is 9.804 m/s and a move of 0.1961 m. Moving with the old speed would
      // give 0.2 m, outside the 1e-3 allowed.
      Vec3 v = c.velocity + Vec3(0, -9.81f * kStep, 0);
      EXPECT_NEAR(math::Length(b.velocity() - v), 0.f, 1e-3f) << "it leaves with that velocity, under gravity";
      EXPECT_NEAR(math::Length(b.transform().position() - (p + v * kStep)), 0.f, 1e-3f);
    }
  }
}

TEST_F(BodyScene, ABodyAuthoredKinematicAndReleasedLandsOnTheGround) {
  Ground();
  PhysicsBody& b = Box("Wreck", {0, 3, 0}, Vec3(1.f), true);
  Steps(20);
  // Exact, because a kinematic body takes no gravity in these 20 steps.
  ASSERT_EQ(b.transform().position().y, 3.f);
  b.SetKinematic(false);
  Steps(200);
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f) << "it falls, and the ground holds it";
  b.SetKinematic(true);
  // The crate is 0.2 off centre, yet its centre of mass is still above the wreck, whose half width
  // is 0.5, so it settles and doesn't tip off. The wreck's top is at 1, which puts the resting
  // crate's centre at 1.5.
  PhysicsBody& crate = Box("Crate", {0.2f, 2, 0});
  Steps(100);
  EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.05f) << "frozen again, it holds what lands on it";
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.02f);
}

TEST_F(BodyScene, WritingIsKinematicDirectlyTakesEffectAtTheNextStep) {
  PhysicsBody& b = Box("Box", {0, 10, 0});
  Steps(5);
  // This writes the field and does not call SetKinematic, so the body can only find out when it is
  // next stepped.
  b.isKinematic = true;
  Steps(1);
  // Read after the step that picks the flag up, so the test doesn't depend on whether that step
  // still moves the box.
  float y = b.transform().position().y;
  Steps(10);
  EXPECT_EQ(b.transform().position().y, y);
}

TEST_F(BodyScene, KinematicBodyMovedEveryStepPushesADynamicOne) {
  Ground();
  PhysicsBody& pusher = Box("Pusher", {-2, 0.5f, 0}, Vec3(1.f), true);
  // Both boxes are one unit wide and their centres 2 apart, so a gap of 1 is closed in the first
  // 20 moves and the crate is pushed for the other 80.
  PhysicsBody& crate = Box("Crate", {0, 0.5f, 0});
  Steps(20);  // the crate settles
  ASSERT_NEAR(crate.transform().position().x, 0.f, 0.01f);
  const float perStep = 0.05f;  // 2.5 m/s
  for (int i = 0; i < 100; ++i) {
    // Each target builds on the position the last step reached. If a step fell short, the loss
    // would add up and the end position of 3 would be missed.
    pusher.MovePosition(pusher.position() + Vec3(perStep, 0, 0));
    scene.Frame(kStep);
  }
  float pusherX = pusher.transform().position().x;
  EXPECT_NEAR(pusherX, -2.f + 100 * perStep, 1e-3f) << "the kinematic body goes exactly where it is moved";
  float crateX = crate.transform().position().x;
  // Touching unit boxes have centres 1 apart. The 0.95 allows a slight overlap under the push, and
  // the 1.5 below catches a crate thrown ahead.
  EXPECT_GT(crateX, pusherX + 0.95f) << "the crate is pushed ahead, not passed through";
  EXPECT_LT(crateX, pusherX + 1.5f);
  EXPECT_GT(crate.velocity().x, 1.f) << "the push gives the crate the pusher's speed";
}

TEST_F(BodyScene, KinematicMoveHasTheVelocityOfTheMove) {
  PhysicsBody& k = Box("Mover", {0, 0, 0}, Vec3(1.f), true);
  // Puts the body into the world at its start pose, so the next move is measured from there.
  Steps(1);
  k.MovePosition({0.1f, 0, 0});
  Steps(1);
  // The velocity is the distance moved over the step time: 0.1 / 0.02 = 5 m/s.
  EXPECT_NEAR(k.velocity().x, 0.1f / kStep, 1e-3f);
  Steps(1);
  EXPECT_NEAR(k.velocity().x, 0.f, 1e-4f) << "not moved this step";
}

// However a kinematic body last got where it is, once it is there and goes no further its
// velocity is none, exactly: a soldier's limbs placed by their parents every step, or held in a
// pose that the animation writes again each frame, must not carry a velocity into contacts.
TEST_F(BodyScene, AKinematicBodyThatGoesNoFurtherHasNoVelocityAtAll) {
  // One row is one way for a kinematic body to reach its pose. The act gets the limb's body and
  // the parent rig, so it can move the limb directly or through its parent.
  struct Case {
    const char* name;
    void (*act)(PhysicsBody& body, Transform& rig, int step);  // for three steps, then nothing
  } cases[] = {
      {"moved and turned, then left",
       [](PhysicsBody& b, Transform&, int) {
         // Built on the body's current pose, so it moves and turns in each of the three steps and
         // has a real velocity to lose.
         b.MovePosition(b.position() + Vec3(0.1f, 0, 0.05f));
         b.MoveRotation(b.rotation() * math::Euler(0, 7, 3));
       }},
      {"turned only, then left", [](PhysicsBody& b, Transform&, int) { b.MoveRotation(b.rotation() * math::Euler(11, 0, 0)); }},
      {"placed by its transform",
       [](PhysicsBody& b, Transform&, int step) {
         // The world pose is written through the transform, not through the body, with a new place
         // and angle for each step number.
         b.transform().SetPositionAndRotation({float(step), 2, 0}, math::Euler(10.f * step, 37, 5));
       }},
      {"carried by a moving parent",
       [](PhysicsBody&, Transform& rig, int step) { rig.SetPositionAndRotation({0, 1, 0.3f * step}, math::Euler(0, 20.f * step, 0)); }},
      {"written with the pose it has",
       [](PhysicsBody& b, Transform&, int) { b.transform().SetLocalRotation(b.transform().localRotation()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    AddPhysics(s);
    auto& rig = s.CreateObject("Rig");
    // With the rig and limb both turned by odd angles, the limb's world pose is a rounded product
    // of the two. A rounding difference of only 1e-6 between steps would read as 5e-5 m/s, which
    // the exact checks below would reject.
    rig.transform().SetRotation(math::Euler(0, 30, 0));
    auto& o = s.CreateObject("Limb", &rig.transform());
    o.transform().SetLocalPosition({0.4f, 1, 0});
    o.transform().SetLocalRotation(math::Euler(17, 23, 41));
    o.AddComponent<BoxCollider>().size = {0.2f, 0.6f, 0.2f};
    auto& b = o.AddComponent<PhysicsBody>();
    b.isKinematic = true;
    s.Frame(kStep);
    for (int i = 1; i <= 3; ++i) {
      c.act(b, rig.transform(), i);
      s.Frame(kStep);
    }
    // Nothing is written in these two frames. The velocity has to be gone in the first one
    // already, not fade out.
    for (int i = 0; i < 2; ++i) {
      s.Frame(kStep);
      EXPECT_EQ(b.velocity(), Vec3(0.f)) << "after the last move, step " << i;
      EXPECT_EQ(b.angularVelocity(), Vec3(0.f)) << "after the last move, step " << i;
    }
  }
}

// A limb held in its pose (its transform written each frame with the pose it has) and then
// carried into a crate by its parent shoves the crate at once, in the step it arrives.
TEST_F(BodyScene, AKinematicBodyHeldStillThenCarriedPushesAtOnce) {
  // Writes the rotation back unchanged in each update. The pose stays the same but the transform
  // is still written, and that must not stop a later real move from counting.
  struct HoldPose : Behaviour {
    void Update() override { transform().SetLocalRotation(transform().localRotation()); }
  };
  Ground();
  PhysicsBody& crate = Box("Crate", {0, 0.5f, 0});
  auto& rig = scene.CreateObject("Rig");
  rig.transform().SetPosition({-3, 0, 0});
  auto& limb = scene.CreateObject("Limb", &rig.transform());
  // Level with the crate's centre, so the shove runs along x.
  limb.transform().SetLocalPosition({0, 0.5f, 0});
  limb.AddComponent<BoxCollider>();
  limb.AddComponent<PhysicsBody>().isKinematic = true;
  limb.AddComponent<HoldPose>();
  Steps(30);  // the crate settles; the limb is written every frame and stays where it is
  ASSERT_NEAR(crate.transform().position().x, 0.f, 0.01f);
  rig.transform().SetPosition({-0.8f, 0, 0});  // the limb now overlaps the crate by 0.2
  Steps(1);
  // Settling may leave the crate up to 0.01 off, so only a move beyond that counts as the shove.
  EXPECT_GT(crate.transform().position().x, 0.01f) << "the crate is shoved in the step the limb arrives";
  Steps(10);
  // The overlap was 0.2, so 0.15 means three quarters of it has been cleared.
  EXPECT_GT(crate.transform().position().x, 0.15f) << "and most of the way out of the limb's way";
}

TEST_F(BodyScene, DynamicBodyMovedByMovePositionKeepsItsVelocity) {
  PhysicsBody& b = Box("Box", {0, 0, 0});
  b.useGravity = false;
  b.SetVelocity({3, 0, 0});
  Steps(1);
  // A dynamic body is put in place by this call, unlike a kinematic one. If the 5 m jump were read
  // as motion, one step would turn it into 250 m/s.
  b.MovePosition({0, 5, 0});
  b.MoveRotation(math::Euler(0, 90, 0));
  Steps(1);
  EXPECT_NEAR(b.velocity().x, 3.f, 1e-4f);
  // One step at 3 m/s from the new x of 0 gives 0.06. Without the move x would be 0.12 by now, as
  // the first step already covered 0.06.
  EXPECT_NEAR(b.transform().position().x, 3.f * kStep, 1e-3f) << "placed, then moved on by its velocity";
  EXPECT_NEAR(b.transform().position().y, 5.f, 1e-4f);
  EXPECT_NEAR(math::Angle(b.transform().rotation(), math::Euler(0, 90, 0)), 0.f, 0.01f);
}

TEST_F(BodyScene, TransformsWrittenByBehavioursReachTheWorldBeforeTheStep) {
  // A behaviour that puts the body back on a ledge in FixedUpdate, just before each step.
  struct Teleporter : Behaviour {
    // The FixedUpdate count at which to jump. The count starts at 0, so -1 matches nothing until
    // the test sets a value.
    int at = -1;
    int steps = 0;
    void FixedUpdate() override {
      // The count is compared before it goes up, so at = 3 fires on the fourth call, and only on
      // that one.
      if (steps++ == at) transform().SetPosition({20, 5, 0});
    }
  };
  PhysicsBody& b = Box("Box", {0, 0, 0});
  auto& t = b.object().AddComponent<Teleporter>();
  t.at = 3;
  scene.Frame(kStep);  // Start runs after the first step
  Steps(6);
  EXPECT_NEAR(b.transform().position().x, 20.f, 1e-4f);
  // The body and the transform must agree on the new place. If the body's old pose were written
  // back over the transform, both would read 0.
  EXPECT_NEAR(b.position().x, 20.f, 1e-4f);
  EXPECT_LT(b.transform().position().y, 5.f) << "it goes on falling from the new place";
  // Seven steps of falling give about -1.37 m/s, which is below the bound of -1.17. A speed
  // cleared by the jump would have only the last few steps to build up again and would miss it.
  EXPECT_LT(b.velocity().y, -9.81f * 6 * kStep + 0.01f) << "and keeps the speed it had";
}

TEST_F(BodyScene, ChildBodiesWriteBackAfterTheirParents) {
  // Both bodies fall freely; the child's world pose must match its own body, not its parent's.
  PhysicsBody& parent = Box("Parent", {0, 10, 0});
  auto& child = scene.CreateObject("Child", &parent.transform());
  child.transform().SetLocalPosition({3, 0, 0});
  child.AddComponent<SphereCollider>();
  auto& cb = child.AddComponent<PhysicsBody>();
  // Sends the parent up relative to the child, so their motions differ. If both only fell, a child
  // that wrongly followed its parent would look right.
  parent.AddForce({0, 5, 0}, ForceMode::VelocityChange);
  Steps(10);
  // The child's transform is relative to its parent's. Written before the parent, it would be
  // carried along by the parent's own move, about 0.1 m a step here.
  EXPECT_NEAR(child.transform().position().y, cb.position().y, 1e-4f);
  EXPECT_NEAR(child.transform().position().x, 3.f, 1e-3f);
  // Parting at 5 m/s for 0.2 s puts them about 1 m apart, so half of that is a safe margin.
  EXPECT_GT(parent.transform().position().y, child.transform().position().y + 0.5f);
}

TEST_F(BodyScene, DisabledBodyLeavesItsCollidersStatic) {
  Ground();
  PhysicsBody& b = Box("Box", {0, 3, 0});
  // Switched off before the first step, so the height must stay exactly 3 until the body is
  // enabled again.
  b.SetEnabled(false);
  Steps(20);
  EXPECT_EQ(b.transform().position().y, 3.f);
  b.SetEnabled(true);
  Steps(20);
  EXPECT_LT(b.transform().position().y, 3.f);
}

// A pooled piece of debris: flung, switched off, put somewhere else and switched on again.
TEST_F(BodyScene, APooledBodyHoldsStillWhileOffAndComesBackAtRestWhereItsObjectIs) {
  PhysicsBody& b = Box("Piece", {0, 10, 0});
  b.AddForce({4, 6, 0}, ForceMode::VelocityChange);
  // The piece gets spin as well as speed, so the checks after reactivation have both to find
  // cleared.
  b.AddTorque({0, 3, 0}, ForceMode::VelocityChange);
  Steps(5);
  b.object().SetActive(false);
  Vec3 p = b.transform().position();
  Steps(20);
  EXPECT_EQ(b.transform().position(), p) << "not simulated while off";
  // Moved while inactive, so the body cannot learn of it from a step. Switching on has to take the
  // pose from the transform.
  b.transform().SetPosition({-5, 20, 0});
  b.transform().SetRotation(math::Identity);
  b.object().SetActive(true);
  // These reads come before any step, so activation itself must clear the old motion and set the
  // new position.
  EXPECT_EQ(b.velocity(), Vec3(0.f));
  EXPECT_EQ(b.angularVelocity(), Vec3(0.f));
  EXPECT_EQ(b.position(), Vec3(-5, 20, 0));
  Steps(10);
  EXPECT_NEAR(b.velocity().y, -9.81f * 10 * kStep, 1e-3f) << "falling from rest";
  // Had the old 4 m/s sideways survived, the piece would have drifted about 0.8 m in these ten
  // steps.
  EXPECT_NEAR(b.transform().position().x, -5.f, 1e-4f);
  EXPECT_LT(b.transform().position().y, 20.f);
}

TEST_F(BodyScene, WithoutAWorldMovesPlaceTheObject) {
  // No AddPhysics here, so the body has no world to join. A move then has to write the transform
  // at once, without a frame, and a force is dropped.
  Scene bare;
  auto& o = bare.CreateObject("Box");
  auto& b = o.AddComponent<PhysicsBody>();
  b.MovePosition({1, 2, 3});
  EXPECT_EQ(o.transform().position(), Vec3(1, 2, 3));
  b.AddForce({0, 10, 0}, ForceMode::Impulse);
  EXPECT_EQ(b.velocity(), Vec3(0.f));
}

}  // namespace physics_body_test
}  // namespace tl
