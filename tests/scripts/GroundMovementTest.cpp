// The ground enemies' approach step: three forward sensors move a steering offset away from props,
// the heading turns towards the target bent by that offset, and the body moves a fixed distance a
// step along its new heading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "scripts/GroundEnemyMovement.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace ground_movement_test {

constexpr int kPropLayer = 12;

// The smallest ground enemy: it takes one approach step towards its target every frame.
struct Walker : Behaviour, GroundEnemyMovement {
  Ref<Transform> target;
  Ref<PhysicsBody> body;
  float step = 0.1f;
  bool walking = true;
  void Update() override {
    if (walking && target) MoveTowardsTarget(*this, body.Get(), *target, step);
  }
};

// A walker at the origin facing north with its sensors 10 apart along x, all looking north, and a
// target far to the north.
struct Field {
  CombatScene s;
  SceneObject* walkerObject = nullptr;
  Walker* walker = nullptr;
  SceneObject* goal = nullptr;
  std::vector<SceneObject*> sensors;  // front, left, right

  Field() {
    walkerObject = &s.Object("Walker");
    auto& body = walkerObject->AddComponent<PhysicsBody>();
    body.isKinematic = true;
    body.useGravity = false;
    walker = &walkerObject->AddComponent<Walker>();
    walker->body = &body;
    walker->propLayer = LayerMask{1u << kPropLayer};
    walker->rayDis1 = 20;
    walker->rayDis2 = 20;
    walker->addingAngle1 = 30;
    walker->addingAngle2 = 45;
    walker->turnSpeed = 5;
    const float xs[] = {0, -10, 10};
    for (float x : xs) sensors.push_back(&s.Object("Sensor", {x, 1, 0}, &walkerObject->transform()));
    walker->frontSensor = &sensors[0]->transform();
    walker->leftSensor = &sensors[1]->transform();
    walker->rightSensor = &sensors[2]->transform();
    goal = &s.Object("Goal", {0, 0, 1000});
    walker->target = &goal->transform();
  }
  void PropBefore(int sensor) {
    SceneObject& p = s.Object("Prop", sensors[size_t(sensor)]->transform().position() + Vec3(0, 0, 8));
    p.layer = kPropLayer;
    p.AddComponent<BoxCollider>().size = {1, 2, 1};
  }
};

struct SweepCase {
  const char* name;
  std::vector<int> props;  // which sensors (0 front, 1 left, 2 right) see a prop
  bool avoiding;
  float goal;  // addingAngle after the sweep, from a start of 7
};

class AvoidPropsGoal : public ::testing::TestWithParam<SweepCase> {};

TEST_P(AvoidPropsGoal, LaterSensorsWinAndTheLastGoalIsKept) {
  const SweepCase& c = GetParam();
  Field f;
  f.walker->walking = false;
  f.walker->addingAngle = 7;
  for (int p : c.props) f.PropBefore(p);
  f.s.Frames(2);
  f.walker->AvoidProps(*f.walker);
  EXPECT_EQ(f.walker->avoidingProp, c.avoiding);
  EXPECT_FLOAT_EQ(f.walker->addingAngle, c.goal);
}

INSTANTIATE_TEST_SUITE_P(Sensors, AvoidPropsGoal,
                         ::testing::Values(SweepCase{"none", {}, false, 7}, SweepCase{"front", {0}, true, 30},
                                           SweepCase{"left", {1}, true, 45}, SweepCase{"right", {2}, true, -45},
                                           SweepCase{"frontAndLeft", {0, 1}, true, 45},
                                           SweepCase{"frontAndRight", {0, 2}, true, -45},
                                           SweepCase{"leftAndRight", {1, 2}, true, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EaseCase {
  const char* name;
  bool prop;
  float after;  // currentAddingAngle after one sweep at 50 frames per second, from 10
};

class AvoidPropsEase : public ::testing::TestWithParam<EaseCase> {};

// avoidingSpeed 5 at 0.02 s: a prop in view closes 10 % of the gap to its goal (30); with nothing
// in view the offset shrinks by 2 % towards 0.
TEST_P(AvoidPropsEase, TheOffsetFollowsItsGoalFiveTimesFasterThanItReturns) {
  Field f;
  f.walker->walking = false;
  if (GetParam().prop) f.PropBefore(0);
  f.s.Frames(2);
  f.walker->currentAddingAngle = 10;
  f.s.scene().Frame(0.02f);
  f.walker->AvoidProps(*f.walker);
  EXPECT_NEAR(f.walker->currentAddingAngle, GetParam().after, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Rates, AvoidPropsEase,
                         ::testing::Values(EaseCase{"propInView", true, 12.f}, EaseCase{"nothingInView", false, 9.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GroundMovement, EachStepMovesTheBodyItsDistanceAlsoInFramesWithoutAPhysicsStep) {
  Field f;
  f.walker->turnSpeed = 1000;  // faces the target at once
  f.s.Frame();
  Vec3 start = f.walker->body->PendingPosition();
  const int frames = 45;  // at 60 frames per second and 50 steps a second, some frames step no physics
  f.s.Frames(frames);
  Vec3 reached = f.walker->body->PendingPosition();
  EXPECT_NEAR(reached.z - start.z, 0.1f * float(frames), 1e-3f);
  EXPECT_NEAR(reached.x, 0.f, 1e-4f);
}

TEST(GroundMovement, TheHeadingTurnsByTurnSpeedTimesTheFrameTimeAndBendsByTheOffset) {
  Field f;
  f.walker->step = 0;
  f.walker->avoidingSpeed = 0;  // the offset holds still
  f.goal->transform().SetPosition({1000, 0, 0});  // due east
  f.s.Frame();
  // identity -> east is 90 degrees; turnSpeed 5 at 1/60 s takes 1/12 of it in the first frame
  EXPECT_NEAR(math::Angle(f.walkerObject->transform().rotation(), math::Identity), 90.f * 5.f / 60.f, 0.05f);
  f.walker->turnSpeed = 1000;
  f.walker->currentAddingAngle = 30;
  f.s.Frame();
  EXPECT_NEAR(math::EulerAngles(f.walkerObject->transform().rotation()).y, 120.f, 0.05f)
      << "a positive offset turns further clockwise, about the enemy's own up axis";
}

TEST(GroundMovement, ATargetOnTopOfTheEnemyGivesNoDirection) {
  EXPECT_EQ(GroundEnemyMovement::DirectionTo({1, 2, 3}, {1, 2, 3}), Vec3(0.f));
  EXPECT_NEAR(glm::length(GroundEnemyMovement::DirectionTo({0, 0, 0}, {3, 4, 0}) - Vec3(0.6f, 0.8f, 0)), 0.f, 1e-6f);
}

}  // namespace ground_movement_test
}  // namespace tl
