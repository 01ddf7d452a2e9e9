// Ray casts and overlap queries on small fixture scenes: masks, the nearest hit's point and
// normal, triggers, colliders switched off, compound bodies and the ground shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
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

// A kinematic body that stands still keeps its box from step to step; a part of it moved on
// the body (a solid child of its compound, a trigger riding on it) is found where it is now.
TEST_F(QueryScene, PartsMovedOnAStillKinematicBodyAreFoundWhereTheyAreNow) {
  auto& platform = scene.CreateObject("Platform");
  platform.AddComponent<BoxCollider>().size = Vec3(2.f);
  auto& body = platform.AddComponent<PhysicsBody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& arm = scene.CreateObject("Arm", &platform.transform());
  arm.transform().SetLocalPosition({0, 0, 6});
  arm.AddComponent<BoxCollider>().size = Vec3(1.f);
  auto& sensor = scene.CreateObject("Sensor", &platform.transform());
  sensor.layer = 6;
  sensor.transform().SetLocalPosition({6, 0, 0});
  auto& volume = sensor.AddComponent<SphereCollider>();
  volume.radius = 1.f;
  volume.isTrigger = true;
  for (int i = 0; i < 5; ++i) scene.Frame(kStep);
  const LayerMask solids{1u}, sensors{1u << 6};
  EXPECT_STREQ(Hit({0, 5, 6}, {0, -1, 0}, 10.f, solids), "Arm");
  EXPECT_STREQ(Hit({6, 5, 0}, {0, -1, 0}, 10.f, sensors, QueryTriggers::Collide), "Sensor");

  arm.transform().SetLocalPosition({0, 0, -6});
  sensor.transform().SetLocalPosition({-6, 0, 0});
  scene.Frame(kStep);
  for (int i = 0; i < 3; ++i) {  // and stays found there once the body rests again
    EXPECT_STREQ(Hit({0, 5, 6}, {0, -1, 0}, 10.f, solids), "nothing");
    EXPECT_STREQ(Hit({0, 5, -6}, {0, -1, 0}, 10.f, solids), "Arm");
    EXPECT_STREQ(Hit({6, 5, 0}, {0, -1, 0}, 10.f, sensors, QueryTriggers::Collide), "nothing");
    EXPECT_STREQ(Hit({-6, 5, 0}, {0, -1, 0}, 10.f, sensors, QueryTriggers::Collide), "Sensor");
    scene.Frame(kStep);
  }
}

// A soldier's limb held in its pose: its transform is written every frame with the pose it has,
// which leaves its box where it is. Whatever really changes between steps (the limb carried off
// by its parent, moved on it, or reshaped) is seen by the next ray, and stays seen.
TEST_F(QueryScene, AKinematicLimbHeldStillIsFoundAsItIsAfterEachEdit) {
  struct HoldPose : Behaviour {
    void Update() override { transform().SetLocalRotation(transform().localRotation()); }
  };
  struct Case {
    const char* name;
    void (*edit)(SceneObject& rig, SceneObject& limb);
    Vec3 nowAt;     // a point that only the edited limb covers
    Vec3 notAt;     // the limb's place before the edit, left bare by it
  } cases[] = {
      {"carried off by its parent", [](SceneObject& rig, SceneObject&) { rig.transform().SetPosition({5, 0, 0}); },
       {5, 1, 0}, {0, 1, 0}},
      {"moved on its parent", [](SceneObject&, SceneObject& limb) { limb.transform().SetLocalPosition({0, 1, 4}); },
       {0, 1, 4}, {0, 1, 0}},
      {"reshaped to reach out to one side",
       [](SceneObject&, SceneObject& limb) {
         auto* box = limb.GetComponent<BoxCollider>();
         box->size = {1, 1, 3};
         box->center = {0, 0, 2};
       },
       {0, 1, 3}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    AddPhysics(s);
    PhysicsWorld& w = *s.Get<PhysicsWorld>();
    auto& rig = s.CreateObject("Rig");
    auto& limb = s.CreateObject("Limb", &rig.transform());
    limb.transform().SetLocalPosition({0, 1, 0});
    limb.AddComponent<BoxCollider>().size = Vec3(1.f);
    limb.AddComponent<PhysicsBody>().isKinematic = true;
    limb.AddComponent<HoldPose>();
    auto hits = [&](Vec3 at) { return w.Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10.f, PhysicsWorld::kAllLayers); };
    for (int i = 0; i < 5; ++i) s.Frame(kStep);
    ASSERT_TRUE(hits({0, 1, 0})) << "found where it is held";
    ASSERT_FALSE(hits(c.nowAt));
    c.edit(rig, limb);
    for (int i = 0; i < 3; ++i) {
      s.Frame(kStep);
      EXPECT_TRUE(hits(c.nowAt)) << "frame " << i;
      EXPECT_FALSE(hits(c.notAt)) << "frame " << i;
    }
  }
}

// A living soldier's limb: a kinematic body whose collider waits switched off for its ragdoll,
// carried about by the soldier. Its box is left alone while it has no solid, so whatever turns
// the collider on must find the limb where it is by then: rays at once, and a body released with
// it falls from there and comes to rest on the ground below.
TEST_F(QueryScene, ALimbWithItsColliderOffIsFoundWhereItIsOnceTheColliderComesOn) {
  struct Case {
    const char* name;
    bool release;
  } cases[] = {{"switched on, still kinematic", false}, {"switched on and released", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    AddPhysics(s);
    PhysicsWorld& w = *s.Get<PhysicsWorld>();
    auto& ground = s.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size = {100, 1, 100};
    auto& soldier = s.CreateObject("Soldier");
    auto& limb = s.CreateObject("Limb", &soldier.transform());
    limb.transform().SetLocalPosition({0, 2, 0});
    auto& box = limb.AddComponent<BoxCollider>();
    box.size = Vec3(1.f);
    box.SetEnabled(false);
    auto& body = limb.AddComponent<PhysicsBody>();
    body.isKinematic = true;
    auto hits = [&](Vec3 at) {
      RaycastHit h;
      return w.Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10.f, PhysicsWorld::kAllLayers, h) && h.body == &body;
    };
    for (int i = 0; i < 30; ++i) {  // the soldier walks 6 units along x
      soldier.transform().SetPosition({0.2f * float(i + 1), 0, 0});
      s.Frame(kStep);
    }
    ASSERT_FALSE(hits({6, 2, 0})) << "no solid yet";
    if (c.release) body.SetKinematic(false);
    box.SetEnabled(true);
    EXPECT_TRUE(hits({6, 2, 0})) << "at once";
    EXPECT_FALSE(hits({0, 2, 0}));
    for (int i = 0; i < 100; ++i) s.Frame(kStep);
    Vec3 at = limb.transform().position();
    EXPECT_NEAR(at.x, 6.f, 1e-3f);
    EXPECT_NEAR(at.y, c.release ? 0.5f : 2.f, 0.02f);
    EXPECT_TRUE(hits({6, at.y, 0}));
  }
}

TEST_F(QueryScene, ARayStartingInsideAShapeSeesOnlyWhatLiesBeyond) {
  Box("Around", {0, 0, 0}, 0, false, Vec3(4.f));
  Box("Beyond", {10, 0, 0});
  EXPECT_STREQ(Hit({0, 0, 0}, {1, 0, 0}, 50.f, PhysicsWorld::kAllLayers), "Beyond");
}

// A crowded field: scenery boxes that rest from the first step on (layer 2) and kinematic bodies
// moved every step (layer 5), large and small, overlapping. Every ray finds the box that testing
// each box of its mask in turn finds: the nearest one it enters, never one it starts inside,
// none beyond its reach; a box switched on since the last step is found at once.
TEST_F(QueryScene, RaysThroughACrowdedFieldFindTheNearestBoxOfAll) {
  constexpr int kSceneryLayer = 2, kMoverLayer = 5, kLateLayer = 7;
  struct Placed {
    SceneObject* object;
    Vec3 size;
  };
  std::vector<Placed> boxes;
  std::vector<SceneObject*> movers;
  for (int i = 0; i < 12; ++i)
    for (int k = 0; k < 12; ++k) {
      Vec3 at{i * 3.f - 18.f, float((i * 7 + k * 3) % 5) * 0.7f, k * 3.f - 18.f};
      Vec3 size{1.f + float((i * k) % 3), 0.5f + float((i + k) % 4), 1.f + float((i + 2 * k) % 3) * 0.8f};
      if ((i * 5 + k) % 17 == 0) size *= 4.f;  // a few big ones that hold many others
      bool mover = (i + k) % 3 == 0;
      SceneObject& o = Box("Box", at, mover ? kMoverLayer : kSceneryLayer, false, size);
      if (mover) {
        auto& body = o.AddComponent<PhysicsBody>();
        body.isKinematic = true;
        body.useGravity = false;
        movers.push_back(&o);
      }
      boxes.push_back({&o, size});
    }
  for (int step = 0; step < 6; ++step) {
    for (size_t m = 0; m < movers.size(); ++m)  // they walk off their starting places
      movers[m]->transform().SetPosition(movers[m]->transform().position() + Vec3(0.4f, 0.f, m % 2 ? 0.3f : -0.3f));
    scene.Frame(kStep);
  }
  // The nearest entry of each box, as a slab test finds it: -1 if the ray misses it or starts inside.
  auto entry = [](const Vec3& from, const Vec3& dir, const Vec3& centre, const Vec3& half) {
    float enter = -1e30f, leave = 1e30f;
    for (int a = 0; a < 3; ++a) {
      float o = from[a] - centre[a];
      if (std::abs(dir[a]) < 1e-9f) {
        if (std::abs(o) > half[a]) return -1.f;
        continue;
      }
      float t1 = (-half[a] - o) / dir[a], t2 = (half[a] - o) / dir[a];
      enter = std::max(enter, std::min(t1, t2));
      leave = std::min(leave, std::max(t1, t2));
    }
    return enter > leave || enter <= 0.f ? -1.f : enter;
  };
  const uint32_t masks[] = {PhysicsWorld::kAllLayers.value, 1u << kSceneryLayer, 1u << kMoverLayer};
  for (uint32_t mask : masks) {
    int rays = 0, hits = 0;
    for (int r = 0; r < 200; ++r) {
      float a = float(r) * 2.39996f, lift = float(r % 7) * 0.5f;
      Vec3 from{std::sin(a * 0.37f) * 24.f, lift, std::cos(a * 0.53f) * 24.f};
      Vec3 dir = math::Normalized(Vec3{std::cos(a), float(r % 5 - 2) * 0.08f, std::sin(a)});
      float reach = 10.f + float(r % 4) * 12.f;
      float best = reach;
      const SceneObject* want = nullptr;
      for (const Placed& b : boxes) {
        if (!(mask >> b.object->layer & 1u)) continue;
        float t = entry(from, dir, b.object->transform().position(), b.size * 0.5f);
        if (t > 0.f && t < best) best = t, want = b.object;
      }
      RaycastHit h;
      bool hit = world->Raycast(from, dir, reach, LayerMask{mask}, h);
      SCOPED_TRACE("mask " + std::to_string(mask) + ", ray " + std::to_string(r));
      ++rays;
      ASSERT_EQ(hit, want != nullptr);
      if (!hit) continue;
      ++hits;
      EXPECT_EQ(h.object, want);
      EXPECT_NEAR(h.distance, best, 1e-3f);
    }
    EXPECT_GT(hits, rays / 5) << "the field is crowded enough to test the nearest-first walk, mask " << mask;
    EXPECT_LT(hits, rays) << "and some rays find nothing, mask " << mask;
  }
  Box("Late", {0, 20, 0}, kLateLayer);  // made between steps, on a layer no tree held
  EXPECT_STREQ(Hit({0, 30, 0}, {0, -1, 0}, 20.f, LayerMask{1u << kLateLayer}), "Late");
}

// Rays find a collider by what it is now, whatever it was when it was first placed: a solid made
// a trigger or back, a collider moved to another layer, scenery moved in play, a part of a body
// of two layers moved onto the other. Switches made through SetTrigger and SetEnabled are seen
// at once; fields written directly, layers and moves of static colliders from the next step on.
// Each ray runs along x through the target at x = 5 towards a wall (layer 0) at x = 15.
TEST(RaysFollowEdits, ACollidersKindAndLayerAsTheyAreNow) {
  constexpr int kTargetLayer = 3, kOtherLayer = 4;
  struct Field {
    Scene scene;
    PhysicsWorld* world = nullptr;
    SceneObject* target = nullptr;
    Field() {
      AddPhysics(scene);
      world = scene.Get<PhysicsWorld>();
      auto& wall = scene.CreateObject("Wall");
      wall.transform().SetPosition({15, 0, 0});
      wall.AddComponent<BoxCollider>().size = Vec3(2.f);
    }
    SceneObject& Make(const char* name, Vec3 at, int layer, bool trigger) {
      auto& o = scene.CreateObject(name);
      o.transform().SetPosition(at);
      o.layer = layer;
      auto& c = o.AddComponent<BoxCollider>();
      c.size = Vec3(2.f);
      c.isTrigger = trigger;
      return o;
    }
    std::string Hit(uint32_t mask, QueryTriggers triggers, float z = 0.f) {
      RaycastHit h;
      return world->Raycast({0, 0, z}, {1, 0, 0}, 50.f, LayerMask{mask | 1u}, h, triggers) ? h.object->name : "nothing";
    }
  };
  const uint32_t target = 1u << kTargetLayer, other = 1u << kOtherLayer;
  const auto solids = QueryTriggers::Ignore, all = QueryTriggers::Collide;
  struct Query {
    uint32_t mask;
    QueryTriggers triggers;
    const char* now;    // before the next step
    const char* after;  // after it
  };
  struct Case {
    const char* name;
    bool startsTrigger;
    void (*edit)(Field&);
    std::vector<Query> queries;
  } cases[] = {
      {"a solid made a trigger", false, [](Field& f) { f.target->GetComponent<Collider>()->SetTrigger(true); },
       {{target, solids, "Wall", "Wall"}, {target, all, "Target", "Target"}}},
      {"a trigger made solid", true, [](Field& f) { f.target->GetComponent<Collider>()->SetTrigger(false); },
       {{target, solids, "Target", "Target"}, {target, all, "Target", "Target"}}},
      {"a trigger made solid by its field", true, [](Field& f) { f.target->GetComponent<Collider>()->isTrigger = false; },
       {{target, solids, "Wall", "Target"}, {target, all, "Target", "Target"}}},
      {"a trigger switched off and on again", true,
       [](Field& f) {
         f.target->GetComponent<Collider>()->SetEnabled(false);
         f.target->GetComponent<Collider>()->SetEnabled(true);
       },
       {{target, solids, "Wall", "Wall"}, {target, all, "Target", "Target"}}},
      {"a solid moved to another layer", false, [](Field& f) { f.target->layer = kOtherLayer; },
       {{target, solids, "Target", "Wall"}, {other, solids, "Wall", "Target"}}},
      {"a trigger moved to another layer", true, [](Field& f) { f.target->layer = kOtherLayer; },
       {{target, all, "Target", "Wall"}, {other, all, "Wall", "Target"}, {other, solids, "Wall", "Wall"}}},
      {"scenery moved out of the way", false, [](Field& f) { f.target->transform().SetPosition({5, 0, 10}); },
       {{target, solids, "Target", "Wall"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field f;
    f.target = &f.Make("Target", {5, 0, 0}, kTargetLayer, c.startsTrigger);
    for (int i = 0; i < 4; ++i) f.scene.Frame(kStep);  // scenery by now, at rest in the broadphase
    c.edit(f);
    for (const Query& q : c.queries) EXPECT_EQ(f.Hit(q.mask, q.triggers), q.now) << "mask " << q.mask << ", now";
    f.scene.Frame(kStep);
    for (const Query& q : c.queries) EXPECT_EQ(f.Hit(q.mask, q.triggers), q.after) << "mask " << q.mask << ", after a step";
  }
}

// A body whose colliders lie on two layers is found on either; once its part is moved onto the
// body's other layer, only that layer finds it, also after the body was switched off and on.
TEST(RaysFollowEdits, ABodyOfTwoLayersIsFoundOnEach) {
  Scene scene;
  AddPhysics(scene);
  auto* world = scene.Get<PhysicsWorld>();
  auto& hull = scene.CreateObject("Hull");
  hull.layer = 3;
  hull.transform().SetPosition({5, 0, 0});
  hull.AddComponent<BoxCollider>().size = Vec3(2.f);
  auto& turret = scene.CreateObject("Turret", &hull.transform());
  turret.layer = 4;
  turret.transform().SetLocalPosition({0, 2, 0});
  turret.AddComponent<BoxCollider>().size = Vec3(1.f);
  auto& body = hull.AddComponent<PhysicsBody>();
  body.isKinematic = true;
  for (int i = 0; i < 3; ++i) scene.Frame(kStep);
  auto hit = [&](float y, uint32_t mask) {
    RaycastHit h;
    return world->Raycast({0, y, 0}, {1, 0, 0}, 20.f, LayerMask{mask}, h) ? h.object->name : std::string("nothing");
  };
  struct Case {
    float y;
    uint32_t mask;
    const char* before;  // turret on layer 4
    const char* after;   // turret moved onto layer 3
  } cases[] = {
      {0.f, 1u << 3, "Hull", "Hull"},
      {0.f, 1u << 4, "nothing", "nothing"},
      {2.f, 1u << 4, "Turret", "nothing"},
      {2.f, 1u << 3, "nothing", "Turret"},
  };
  for (const Case& c : cases) EXPECT_EQ(hit(c.y, c.mask), c.before) << "y " << c.y << ", mask " << c.mask;
  turret.layer = 3;
  scene.Frame(kStep);
  for (const Case& c : cases) EXPECT_EQ(hit(c.y, c.mask), c.after) << "y " << c.y << ", mask " << c.mask;
  // Switched off, as pools do, and on again: gone at once, and back at once on its layer.
  hull.SetActive(false);
  for (const Case& c : cases) EXPECT_EQ(hit(c.y, c.mask), "nothing") << "off: y " << c.y << ", mask " << c.mask;
  hull.SetActive(true);
  for (const Case& c : cases) EXPECT_EQ(hit(c.y, c.mask), c.after) << "on again: y " << c.y << ", mask " << c.mask;
  scene.Frame(kStep);
  for (const Case& c : cases) EXPECT_EQ(hit(c.y, c.mask), c.after) << "a step later: y " << c.y << ", mask " << c.mask;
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

// Rays against a capsule lying along x (radius 0.5, reaching 3 from its centre), turned and
// placed in the field: the side, the round ends, the seam between them, glancing misses and a
// ray from inside.
TEST_F(QueryScene, RaysFindACapsulesSideAndEndsWhereTheyAre) {
  struct Case {
    const char* name;
    Vec3 from, dir;
    bool hits;
    float distance;
    Vec3 normal;  // in the capsule's own frame
  } cases[] = {
      {"side, head on", {0, 5, 0}, {0, -1, 0}, true, 4.5f, {0, 1, 0}},
      {"side, near the seam", {2.4f, -5, 0}, {0, 1, 0}, true, 4.5f, {0, -1, 0}},
      {"end, along the axis", {10, 0, 0}, {-1, 0, 0}, true, 7.f, {1, 0, 0}},
      {"end, off the axis", {10, 0.3f, 0}, {-1, 0, 0}, true, 10.f - (2.5f + std::sqrt(0.25f - 0.09f)), {0.8f, 0.6f, 0}},
      {"end, from above beyond the seam", {2.8f, 5, 0}, {0, -1, 0}, true, 5.f - std::sqrt(0.25f - 0.09f), {0.6f, 0.8f, 0}},
      {"slanting onto the side", {-1, 3, 3}, {0, -1, -1}, true, (3.f - 0.5f / std::sqrt(2.f)) * std::sqrt(2.f),
       {0, 1 / std::sqrt(2.f), 1 / std::sqrt(2.f)}},
      {"passing beside it", {0, 5, 0.51f}, {0, -1, 0}, false, 0, {}},
      {"passing beyond an end", {3.01f, 5, 0}, {0, -1, 0}, false, 0, {}},
      {"falling short", {0, 5, 0}, {0, -1, 0}, false, 0, {}},  // reach 4
      {"from inside", {1, 0, 0}, {0, 1, 0}, false, 0, {}},
  };
  const Quat turn = math::Euler(0, 30, 20);
  const Vec3 at{4, 2, -3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    AddPhysics(s);
    auto& o = s.CreateObject("Capsule");
    o.transform().SetPositionAndRotation(at, turn);
    auto& cap = o.AddComponent<CapsuleCollider>();
    cap.radius = 0.5f;
    cap.height = 6.f;
    cap.direction = CapsuleCollider::Axis::X;
    float reach = std::string_view(c.name) == "falling short" ? 4.f : 20.f;
    RaycastHit h;
    bool hit = s.Get<PhysicsWorld>()->Raycast(at + turn * c.from, turn * c.dir, reach, PhysicsWorld::kAllLayers, h);
    ASSERT_EQ(hit, c.hits);
    if (!hit) continue;
    EXPECT_NEAR(h.distance, c.distance, 1e-3f);
    ExpectVec(h.normal, turn * math::Normalized(c.normal));
    ExpectVec(h.point, at + turn * c.from + math::Normalized(turn * c.dir) * c.distance);
  }
}

}  // namespace physics_query_test
}  // namespace tl
