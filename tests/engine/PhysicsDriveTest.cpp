// A dynamic hull moved by MovePosition / MoveRotation every physics step, the way the tank drives:
// it keeps its height and heading on open ground, stops at or slides along what does not give
// way, pushes what does, and still reports what it touches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace tl {
namespace physics_drive_test {

constexpr float kStep = 0.02f;
constexpr float kTopSpeed = 0.4f;        // units per step, the tank's authored top speed
constexpr float kRestHeight = 0.65f;     // the hull's box reaches 0.65 below its origin
constexpr float kHalfLength = 2.8f;

// Touches of anything but the ground it stands on.
struct Hits : Behaviour {
  int collisions = 0, triggers = 0;
  void OnCollisionEnter(const Collision& c) override { collisions += c.object && c.object->name != "Ground"; }
  void OnTriggerEnter(Collider&) override { ++triggers; }
};

float Heading(const Quat& q) {
  Vec3 f = q * math::Forward;
  return std::atan2(f.x, f.z) * 57.29578f;
}

struct DriveScene : ::testing::Test {
  Scene scene;
  PhysicsBody* hull = nullptr;
  Hits* hits = nullptr;

  DriveScene() {
    AddPhysics(scene);
    scene.CreateObject("Ground").AddComponent<GroundCollider>();
    auto& o = scene.CreateObject("Hull");
    o.transform().SetPosition({0, kRestHeight, 0});
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {3.3f, 1.4f, 5.6f};
    box.center = {0, 0.05f, 0};  // off the body's origin, so the hull is a compound, as the tank's
    hull = &o.AddComponent<PhysicsBody>();
    hull->mass = 20;
    hull->drag = 0.5f;
    hull->angularDrag = 8;
    hits = &o.AddComponent<Hits>();
    Steps(25);  // settle
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
  // What the tank's physics step does: forward by `speed` along its own heading, turned by `yaw`.
  void Drive(int steps, float speed, float yaw = 0.f) {
    for (int i = 0; i < steps; ++i) {
      hull->MovePosition(hull->position() + hull->transform().forward() * speed);
      hull->MoveRotation(hull->rotation() * math::AngleAxis(yaw, math::Up));
      scene.Frame(kStep);
    }
  }
  SceneObject& Obstacle(const char* name, Vec3 at) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    return o;
  }
  Vec3 At() const { return hull->transform().position(); }
};

TEST_F(DriveScene, DrivingStraightKeepsTheRestingHeightAndTheHeading) {
  ASSERT_NEAR(At().y, kRestHeight, 0.01f);
  float heading = Heading(hull->transform().rotation());
  Drive(500, kTopSpeed);  // ten seconds at top speed
  EXPECT_NEAR(At().y, kRestHeight, 0.01f) << "the hull rides on its tracks, not sunk into the ground";
  EXPECT_NEAR(Heading(hull->transform().rotation()), heading, 0.05f) << "no steering, no turn";
  EXPECT_NEAR(At().x, 0.f, 0.05f);
  EXPECT_NEAR(At().z, 500 * kTopSpeed, 500 * kTopSpeed * 0.01f) << "it goes where it is moved";
  Drive(50, 0.f);
  EXPECT_LT(math::Length(hull->velocity()), 0.05f) << "the move's velocity is not left behind";
}

TEST_F(DriveScene, TurnsByTheMovesYawOnTheGround) {
  Drive(90, 0.f, 1.f);
  EXPECT_NEAR(Heading(hull->transform().rotation()), 90.f, 0.1f);
  Drive(90, 0.1f, 1.f);  // a half circle while rolling
  EXPECT_NEAR(std::fabs(Heading(hull->transform().rotation())), 180.f, 0.1f);
  EXPECT_NEAR(At().y, kRestHeight, 0.01f);
}

struct BlockerCase {
  const char* name;
  float nearFace;  // z of the face the hull drives into
};

class DriveInto : public DriveScene, public ::testing::WithParamInterface<BlockerCase> {
 protected:
  void Build(const std::string& kind) {
    if (kind == "Wall") Obstacle("Wall", {0, 1.5f, 21}).AddComponent<BoxCollider>().size = {20, 3, 2};
    if (kind == "Post") Obstacle("Post", {0.8f, 3, 20.2f}).AddComponent<BoxCollider>().size = {0.4f, 6, 0.4f};
    if (kind == "Trunk") {
      auto& c = Obstacle("Trunk", {-0.5f, 0, 20.25f}).AddComponent<CapsuleCollider>();
      c.radius = 0.25f;
      c.height = 4;
      c.center = {0, 2, 0};
    }
    if (kind == "Rock") Obstacle("Rock", {0, 0.3f, 21.5f}).AddComponent<SphereCollider>().radius = 1.5f;
    if (kind == "Wreck") {
      auto& o = Obstacle("Wreck", {0, 1, 21.5f});
      o.AddComponent<BoxCollider>().size = {3, 2, 3};
      o.AddComponent<PhysicsBody>().isKinematic = true;
    }
  }
};

// Half a second short of it, then two seconds against it at top speed.
TEST_P(DriveInto, TheHullStopsAtWhatDoesNotGiveWay) {
  const BlockerCase& c = GetParam();
  Build(c.name);
  Steps(1);
  float frontAtRest = c.nearFace - kHalfLength;  // where the hull's centre stands touching it
  float deepest = -1e9f;
  for (int i = 0; i < 150; ++i) {
    Drive(1, kTopSpeed);
    deepest = std::max(deepest, At().z);
  }
  EXPECT_LT(deepest, frontAtRest + kTopSpeed) << "never more than one step into it";
  EXPECT_GT(At().z, frontAtRest - 0.3f) << "it drove up to it";
  EXPECT_LT(At().z, frontAtRest + 0.1f) << "and stays there";
  EXPECT_NEAR(At().y, kRestHeight, 0.05f) << "pressed against it, it does not climb it";
  EXPECT_NEAR(Heading(hull->transform().rotation()), 0.f, 1.f) << "a clipped corner does not swing it round";
  EXPECT_EQ(hits->collisions, 1);
}

INSTANTIATE_TEST_SUITE_P(Blockers, DriveInto,
                         ::testing::Values(BlockerCase{"Wall", 20}, BlockerCase{"Post", 20},
                                           BlockerCase{"Trunk", 20}, BlockerCase{"Rock", 20},
                                           BlockerCase{"Wreck", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveScene, SlidesAlongAWallItMeetsAtAnAngle) {
  Obstacle("Wall", {0, 1.5f, 11}).AddComponent<BoxCollider>().size = {200, 3, 2};
  hull->transform().SetRotation(math::AngleAxis(30.f, math::Up));  // 30 degrees right of the wall's normal
  Steps(1);
  Drive(200, kTopSpeed);
  EXPECT_LT(At().z, 10.f - 1.5f) << "held off by the wall";
  EXPECT_GT(At().x, 20.f) << "sliding along it to the right";
  EXPECT_NEAR(At().y, kRestHeight, 0.05f);
  Vec3 v = hull->velocity();
  EXPECT_LT(std::fabs(v.z), 0.5f) << "no bounce off the wall";
}

TEST_F(DriveScene, PushesADynamicCrateAheadAndReportsTheTouch) {
  auto& crate = Obstacle("Crate", {0, 0.5f, 6});
  crate.AddComponent<BoxCollider>();
  crate.AddComponent<PhysicsBody>().mass = 2;
  auto& crateHits = crate.AddComponent<Hits>();
  Steps(5);
  Drive(100, 0.1f);  // 5 m/s for two seconds
  EXPECT_GT(crate.transform().position().z, At().z + kHalfLength) << "pushed ahead, not passed through";
  EXPECT_GT(At().z, 7.f) << "the crate gives way";
  EXPECT_EQ(hits->collisions, 1);
  EXPECT_EQ(crateHits.collisions, 1);
}

TEST_F(DriveScene, DrivesThroughATriggerAndReportsIt) {
  auto& zone = Obstacle("Zone", {0, 1, 15});
  auto& box = zone.AddComponent<BoxCollider>();
  box.size = {6, 2, 2};
  box.isTrigger = true;
  Drive(100, kTopSpeed);
  EXPECT_GT(At().z, 30.f);
  EXPECT_EQ(hits->triggers, 1);
}

TEST_F(DriveScene, InTheAirItFallsWhileItIsMoved) {
  hull->transform().SetPosition({0, 5, 0});
  Steps(1);
  Drive(20, kTopSpeed);
  EXPECT_LT(At().y, 5.f - 0.5f * 9.81f * 0.16f) << "along gravity it keeps its own fall";
  EXPECT_NEAR(At().z, 20 * kTopSpeed, 0.05f) << "across gravity it goes where it is moved";
}

}  // namespace physics_drive_test
}  // namespace tl
