// Ray casts and overlap queries on small fixture scenes: masks, the nearest hit's point and
// normal, triggers, colliders switched off, compound bodies and the ground shapes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace tl {
namespace physics_query_test {

constexpr float kStep = 0.02f;

void ExpectVec(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

struct QueryScene : ::testing::Test {
  Scene scene;
  PhysicsWorld* world;
  QueryScene() {
    AddPhysics(scene);
    world = scene.Get<PhysicsWorld>();
  }
  SceneObject& Box(const char* name, Vec3 at, int layer = 0, bool trigger = false, Vec3 size = Vec3(2.f)) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.layer = layer;
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  const char* Hit(Vec3 from, Vec3 dir, float reach, LayerMask mask, QueryTriggers q = QueryTriggers::UseWorldDefault) {
    RaycastHit h;
    return world->Raycast(from, dir, reach, mask, h, q) ? h.object->name.c_str() : "nothing";
  }
};

TEST_F(QueryScene, RaycastReturnsTheNearestHitInTheMask) {
  Box("Near", {5, 0, 0}, 8);
  Box("Middle", {10, 0, 0}, 9);
  Box("Far", {15, 0, 0}, 0);
  struct Case {
    uint32_t mask;
    const char* name;
    float distance;
  } cases[] = {
      {PhysicsWorld::kAllLayers.value, "Near", 4.f},
      {1u << 9 | 1u, "Middle", 9.f},
      {1u, "Far", 14.f},
      {1u << 3, "nothing", 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit h;
    bool hit = world->Raycast({0, 0.3f, 0}, {2, 0, 0}, 100.f, LayerMask{c.mask}, h);
    ASSERT_EQ(hit, std::string(c.name) != "nothing");
    if (!hit) continue;
    EXPECT_EQ(h.object->name, c.name);
    EXPECT_EQ(h.collider, h.object->GetComponent<Collider>());
    EXPECT_EQ(h.body, nullptr);
    EXPECT_NEAR(h.distance, c.distance, 1e-3f);
    ExpectVec(h.point, {c.distance, 0.3f, 0});
    ExpectVec(h.normal, {-1, 0, 0});
  }
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 3.9f, PhysicsWorld::kAllLayers), "nothing") << "out of reach";
  EXPECT_STREQ(Hit({0, 0, 0}, {-1, 0, 0}, 100.f, PhysicsWorld::kAllLayers), "nothing") << "behind the ray";
  EXPECT_STREQ(Hit({0, 0, 0}, {0, 0, 0}, 100.f, PhysicsWorld::kAllLayers), "nothing") << "no direction";
}

TEST_F(QueryScene, RaycastNormalsFollowTheSurface) {
  auto& ball = scene.CreateObject("Ball");
  ball.transform().SetPosition({0, 0, 10});
  ball.AddComponent<SphereCollider>().radius = 2.f;
  auto& tilted = Box("Tilted", {10, 0, 0});
  tilted.transform().SetRotation(math::Euler(0, 45, 0));
  RaycastHit h;
  // Aimed 1 unit off the sphere's centre: the hit lies on the sphere, the normal points out of it.
  ASSERT_TRUE(world->Raycast({1, 0, 0}, {0, 0, 1}, 50.f, PhysicsWorld::kAllLayers, h));
  EXPECT_NEAR(math::Distance(h.point, {0, 0, 10}), 2.f, 1e-3f);
  ExpectVec(h.normal, glm::normalize(h.point - Vec3(0, 0, 10)));
  ExpectVec(h.point, {1, 0, 10 - std::sqrt(3.f)});
  // The box turned 45° about y shows the ray its edge-on face normal (-1, 0, -1) / sqrt 2.
  ASSERT_TRUE(world->Raycast({0, 0, -0.5f}, {1, 0, 0}, 50.f, PhysicsWorld::kAllLayers, h));
  ExpectVec(h.normal, glm::normalize(Vec3(-1, 0, -1)));
}

TEST_F(QueryScene, TriggersAreHitByDefaultAndSkippedOnRequest) {
  Box("Sensor", {5, 0, 0}, 0, true);
  Box("Wall", {10, 0, 0});
  auto all = PhysicsWorld::kAllLayers;
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all), "Sensor");
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all, QueryTriggers::Ignore), "Wall");
  world->queriesHitTriggers = false;
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all), "Wall");
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all, QueryTriggers::Collide), "Sensor");
}

TEST_F(QueryScene, DisabledOrInactiveCollidersAreOutOfRayCastsAtOnce) {
  auto& near = Box("Near", {5, 0, 0});
  Box("Far", {10, 0, 0});
  scene.Frame(kStep);
  auto all = PhysicsWorld::kAllLayers;
  ASSERT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all), "Near");
  near.GetComponent<Collider>()->SetEnabled(false);
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all), "Far");
  near.GetComponent<Collider>()->SetEnabled(true);
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all), "Near") << "back without waiting for a step";
  near.SetActive(false);
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, all), "Far");
}

TEST_F(QueryScene, ADisabledColliderNoLongerStopsBodiesOrReports) {
  auto& ground = scene.CreateObject("Ground");
  auto& plane = ground.AddComponent<GroundCollider>();
  auto& box = Box("Box", {0, 0.6f, 0}, 0, false, Vec3(1.f));
  auto& body = box.AddComponent<PhysicsBody>();
  for (int i = 0; i < 50; ++i) scene.Frame(kStep);
  ASSERT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  ASSERT_EQ(world->ContactCount(), 1u);
  plane.SetEnabled(false);
  EXPECT_EQ(world->ContactCount(), 0u);
  body.WakeUp();
  for (int i = 0; i < 30; ++i) scene.Frame(kStep);
  EXPECT_LT(box.transform().position().y, -1.f);
  EXPECT_STREQ(Hit({0, 5, 0}, {0, -1, 0}, 4.f, PhysicsWorld::kAllLayers), "nothing");
}

TEST_F(QueryScene, RaysHitTheCollidersOfABodyWhereTheBodyIsNow) {
  auto& tank = scene.CreateObject("Tank");
  tank.layer = 3;
  tank.AddComponent<BoxCollider>().size = {2, 1, 4};
  auto& turret = scene.CreateObject("Turret", &tank.transform());
  turret.layer = 4;
  turret.transform().SetLocalPosition({0, 1, 0});
  turret.AddComponent<SphereCollider>().radius = 0.5f;
  auto& body = tank.AddComponent<PhysicsBody>();
  body.useGravity = false;
  body.SetVelocity({0, 0, 10});
  for (int i = 0; i < 10; ++i) scene.Frame(kStep);  // the tank is now 2 units further on
  RaycastHit h;
  ASSERT_TRUE(world->Raycast({-5, 1, 2}, {1, 0, 0}, 10.f, PhysicsWorld::kAllLayers, h));
  EXPECT_EQ(h.object, &turret);
  EXPECT_EQ(h.body, &body);
  ExpectVec(h.point, {-0.5f, 1, 2});
  EXPECT_FALSE(world->Raycast({-5, 1, 2}, {1, 0, 0}, 10.f, LayerMask{1u << 3}, h)) << "the turret is masked out";
  ASSERT_TRUE(world->Raycast({-5, 0.2f, 2}, {1, 0, 0}, 10.f, LayerMask{1u << 3}, h));
  EXPECT_EQ(h.object, &tank);
  EXPECT_EQ(h.collider, tank.GetComponent<Collider>());
  ExpectVec(h.point, {-1, 0.2f, 2});
  ExpectVec(h.normal, {-1, 0, 0});
}

TEST_F(QueryScene, ARayStartingInsideAShapeSeesOnlyWhatLiesBeyond) {
  Box("Around", {0, 0, 0}, 0, false, Vec3(4.f));
  Box("Beyond", {10, 0, 0});
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, PhysicsWorld::kAllLayers), "Beyond");
}

TEST_F(QueryScene, OverlapSphereFindsEachTouchingColliderOnce) {
  Box("A", {2, 0, 0}, 0, false, Vec3(1.f));           // 1.5 from the centre
  Box("B", {0, 0, 3.4f}, 5, false, Vec3(1.f));        // 2.9 away: just inside radius 3
  Box("Out", {0, 0, -3.6f}, 0, false, Vec3(1.f));     // 3.1 away
  Box("Zone", {0, 0, 0}, 0, true, Vec3(10.f));
  auto& robot = scene.CreateObject("Robot");          // a body of two colliders, both inside
  robot.transform().SetPosition({-1.5f, 0, 0});
  robot.AddComponent<SphereCollider>().radius = 0.3f;
  robot.AddComponent<BoxCollider>().size = Vec3(0.5f);
  robot.AddComponent<PhysicsBody>().isKinematic = true;
  scene.Frame(kStep);
  std::vector<Collider*> found;
  auto names = [&] {
    std::vector<std::string> n;
    for (Collider* c : found) n.push_back(c->object().name + (dynamic_cast<SphereCollider*>(c) ? "(s)" : ""));
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(world->OverlapSphere({0, 0, 0}, 3.f, PhysicsWorld::kAllLayers, found), 5);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "Robot", "Robot(s)", "Zone"}));
  world->OverlapSphere({0, 0, 0}, 3.f, LayerMask{1u}, found, QueryTriggers::Ignore);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "Robot", "Robot(s)"}));
  EXPECT_EQ(world->OverlapSphere({50, 0, 0}, 1.f, PhysicsWorld::kAllLayers, found), 0);
  EXPECT_TRUE(found.empty());
}

TEST_F(QueryScene, HeightfieldGroundCarriesBodiesAndAnswersRays) {
  // A 3 x 3 field over 20 x 20 units: a ridge of height 2 along z at x = 0.
  auto& ground = scene.CreateObject("Ground");
  ground.transform().SetPosition({0, 1, 0});
  auto& g = ground.AddComponent<GroundCollider>();
  g.shape = GroundCollider::Shape::Heightfield;
  g.size = {20, 20};
  g.columns = 3;
  g.rows = 3;
  g.heights = {0, 2, 0, 0, 2, 0, 0, 2, 0};
  RaycastHit h;
  ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 20.f, PhysicsWorld::kAllLayers, h));
  EXPECT_NEAR(h.point.y, 3.f, 1e-3f) << "the ridge, raised with its object";
  ASSERT_TRUE(world->Raycast({5, 10, 3}, {0, -1, 0}, 20.f, PhysicsWorld::kAllLayers, h));
  EXPECT_NEAR(h.point.y, 2.f, 1e-3f) << "half way down the slope";
  ExpectVec(h.normal, glm::normalize(Vec3(2, 10, 0)));
  EXPECT_STREQ(Hit({11, 10, 0}, {0, -1, 0}, 20.f, PhysicsWorld::kAllLayers), "nothing") << "beyond its edge";

  auto& box = Box("Box", {-8, 3, 0}, 0, false, Vec3(1.f));
  box.AddComponent<PhysicsBody>();
  for (int i = 0; i < 150; ++i) scene.Frame(kStep);
  EXPECT_GT(box.transform().position().y, 1.f) << "it lands on the field, not the plane beneath";
}

TEST_F(QueryScene, CapsulesLieAlongTheirDirection) {
  struct Case {
    CapsuleCollider::Axis axis;
    Vec3 from, dir;
    float distance;
  } cases[] = {
      {CapsuleCollider::Axis::X, {-10, 0, 0}, {1, 0, 0}, 7.f},  // reaches 3 along x
      {CapsuleCollider::Axis::X, {0, -10, 0}, {0, 1, 0}, 9.5f},
      {CapsuleCollider::Axis::Y, {0, -10, 0}, {0, 1, 0}, 7.f},
      {CapsuleCollider::Axis::Z, {0, 0, 10}, {0, 0, -1}, 7.f},
      {CapsuleCollider::Axis::Z, {10, 0, 0}, {-1, 0, 0}, 9.5f},
  };
  for (const Case& c : cases) {
    Scene s;
    AddPhysics(s);
    auto& o = s.CreateObject("Capsule");
    auto& cap = o.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 6.f;
    cap.direction = c.axis;
    RaycastHit h;
    ASSERT_TRUE(s.Get<PhysicsWorld>()->Raycast(c.from, c.dir, 20.f, PhysicsWorld::kAllLayers, h));
    EXPECT_NEAR(h.distance, c.distance, 1e-3f) << "axis " << int(c.axis);
  }
}

}  // namespace physics_query_test
}  // namespace tl
