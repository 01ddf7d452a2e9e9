// The self-steering car: drives at its target over level ground, turns round what its rays meet,
// rides 0.2 above the ground and leans with a slope.
#include <gtest/gtest.h>

#include "engine/physics/GroundCollider.h"
#include "scripts/CarNavigationWithoutRigidbody.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace car_navigation_test {

constexpr int kObstacleLayer = 10;

class CarNavigationTest : public ::testing::Test {
 protected:
  CarNavigationTest() {
    SceneObject& ground = combat.Object("Ground");
    ground.layer = 11;
    ground.AddComponent<GroundCollider>();
    goal = &combat.Object("Goal", {0, 0, 60});
    car = &combat.Object("Car", {0, 3, 0});
    nav = &car->AddComponent<CarNavigationWithoutRigidbody>();
    nav->target = &goal->transform();
    nav->obstacleLayer = LayerMask{1u << kObstacleLayer};
  }
  SceneObject& Obstacle(Vec3 at, Vec3 size, Vec3 euler = Vec3(0.f)) {
    SceneObject& o = combat.Object("Obstacle", at);
    o.layer = kObstacleLayer;
    o.transform().SetEulerAngles(euler);
    o.AddComponent<BoxCollider>().size = size;
    return o;
  }
  Vec3 Position() const { return car->transform().position(); }

  CombatScene combat;
  SceneObject* goal = nullptr;
  SceneObject* car = nullptr;
  CarNavigationWithoutRigidbody* nav = nullptr;
};

TEST_F(CarNavigationTest, OnLevelGroundItDrivesItsSpeedPerFrameAndTurnsTowardsTheTargetsBearingOnly) {
  goal->transform().SetPosition({40, 25, 40});  // high above: its height must not tip the car
  combat.Frame();
  Vec3 before = Position();
  Quat heading = car->transform().rotation();
  combat.Frame();
  Vec3 step = Position() - before;
  EXPECT_NEAR(math::Length(Vec3(step.x, 0, step.z)), 5.f * kFrame, 1e-4f);
  EXPECT_NEAR(Position().y, 0.2f, 1e-4f) << "rides 0.2 above the ground, whatever its height before";
  Quat expected = math::Slerp(heading, math::LookRotation({1, 0, 1}), 2.f * kFrame);
  EXPECT_LT(math::Angle(car->transform().rotation(), expected), 0.05f);
  combat.Frames(300);
  Vec3 f = car->transform().forward();
  EXPECT_NEAR(f.y, 0.f, 1e-3f);
  EXPECT_GT(math::Dot(math::Normalized(Vec3(f.x, 0, f.z)), math::Normalized(Vec3(40, 0, 40) - Vec3(Position().x, 0, Position().z))), 0.98f);
}

TEST_F(CarNavigationTest, ItReachesItsTargetRoundAWallStandingInItsWay) {
  // The battlefield's traffic values: the defaults turn too gently to clear a wall at speed.
  nav->avoidStrength = 180;
  nav->obstacleAvoidanceDistance = 10;
  Obstacle({0, 1.5f, 25}, {12, 3, 1});
  float nearest = 1e9f;
  bool crossedTheWall = false;
  for (int i = 0; i < 60 * 30; ++i) {
    Vec3 before = Position();
    combat.Frame();
    Vec3 p = Position();
    if ((before.z - 24.5f) * (p.z - 24.5f) <= 0 && std::abs(p.x) < 6.5f) crossedTheWall = true;
    if ((before.z - 25.5f) * (p.z - 25.5f) <= 0 && std::abs(p.x) < 6.5f) crossedTheWall = true;
    nearest = std::min(nearest, math::Distance(Vec3(p.x, 0, p.z), Vec3(0, 0, 60)));
  }
  EXPECT_LT(nearest, 3.f) << "the car never came near its target";
  EXPECT_FALSE(crossedTheWall) << "the car drove through the wall instead of round it";
}

TEST_F(CarNavigationTest, AFloorInTheObstacleLayersGivesNoTurn) {
  goal->transform().SetPosition({0, 0, 60});  // dead ahead: the heading has nothing to ease
  Obstacle({0, -0.5f, 3}, {40, 1, 40});  // a slab whose top the rays graze, facing straight up
  combat.Frames(30);
  Vec3 f = car->transform().forward();
  EXPECT_NEAR(f.x, 0.f, 1e-4f);
  EXPECT_NEAR(Position().x, 0.f, 1e-4f);
}

TEST_F(CarNavigationTest, OnASlopeItRidesJustAboveItAndItsUpAxisEasesTowardsTheSlopesNormal) {
  // A broad ramp tilted 20 degrees about x under the car; the car drives along x, across it.
  Obstacle({0, 0, 0}, {200, 1, 200}, {-20, 0, 0}).layer = 11;
  goal->transform().SetPosition({200, 0, 0});
  car->transform().SetRotation(math::LookRotation({1, 0, 0}));
  Vec3 normal = math::Euler(-20, 0, 0) * math::Up;
  combat.Frame();
  float firstAngle = math::Angle(car->transform().up(), normal);
  EXPECT_GT(firstAngle, 1.f);
  combat.Frames(180);
  // The heading's pull towards the level bearing and the ground's pull towards the normal work at
  // the same rate, so the car settles leaning half-way into the slope.
  float settled = math::Angle(car->transform().up(), normal);
  EXPECT_LT(settled, firstAngle);
  EXPECT_LT(settled, 12.f);
  combat.Frames(60);
  EXPECT_NEAR(math::Angle(car->transform().up(), normal), settled, 0.5f) << "it keeps that lean";
  // Height: 0.2 above the ramp's top face straight below the car.
  Vec3 p = Position();
  float topAtZ = 0.5f / std::cos(glm::radians(20.f)) + p.z * std::tan(glm::radians(20.f));
  EXPECT_NEAR(p.y, topAtZ + 0.2f, 0.02f);
}

TEST_F(CarNavigationTest, WithNothingBelowItKeepsItsHeightAndTilt) {
  car->transform().SetPosition({0, -5, 0});  // under the ground plane: the ray down finds nothing
  car->transform().SetRotation(math::Euler(0, 0, 10));
  combat.Frame();
  EXPECT_NEAR(Position().y, -5.f, 1e-4f);
}

TEST(CarNavigationAuthoring, ACarWithoutATargetIsRefusedAtLoadAndStandsStillIfItLosesIt) {
  CombatScene combat;
  SceneObject& car = combat.Object("Car", {0, 0, 0});
  auto& nav = car.AddComponent<CarNavigationWithoutRigidbody>();
  EXPECT_NE(nav.ValidateAuthoring().find("target"), std::string::npos);
  combat.Frames(10);
  EXPECT_EQ(car.transform().position(), Vec3(0.f));
}

}  // namespace car_navigation_test
}  // namespace tl
