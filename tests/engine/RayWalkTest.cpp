// The ray walk against the plain walk it replaces: every tree box the ray crosses tested with
// Bullet's btRayAabb2 up to the ray's full reach, the nearer child first, and every leaf met
// handed to the query in that order. On a field of boxes, spheres, capsules and a ground plane,
// turned, on several layers, triggers and solids, scenery and moving things, with copies laid
// exactly on each other and boxes side by side (rays that meet two at once keep the one the walk
// meets first), both find the same collider, fraction and normal to the bit, for every mask and
// trigger choice, rays from inside shapes, along faces and seams, short ones and very long ones,
// again after objects moved, and through a tree of a few walls whose leaves are listed.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RayTrees.h"

namespace tl {
namespace ray_walk_test {

struct Thing {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<ColliderEntry> entry;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btBroadphaseProxy> proxy;
};

struct Field {
  std::vector<Thing> things;
  RayTrees trees;

  void Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, int layer, bool trigger = false,
           bool scenery = true) {
    Thing t{std::move(shape), std::make_unique<ColliderEntry>(), std::make_unique<btCollisionObject>(),
            std::make_unique<btBroadphaseProxy>()};
    t.entry->registered = true;
    t.entry->layer = layer;
    t.entry->trigger = trigger;
    t.entry->scenery = scenery;
    t.object->setCollisionShape(t.shape.get());
    t.object->setUserIndex(kColliderObject);
    t.object->setUserPointer(t.entry.get());
    t.proxy->m_collisionFilterGroup = kLiveGroup;
    t.object->setBroadphaseHandle(t.proxy.get());
    things.push_back(std::move(t));
    Place(things.back(), pose);
  }
  void Place(Thing& t, const btTransform& pose) {
    t.object->setWorldTransform(pose);
    t.shape->getAabb(pose, t.proxy->m_aabbMin, t.proxy->m_aabbMax);
    trees.Take(*t.object);
  }
};

// The plain walk: no box skipped for a hit found on the way, Bullet's box test.
void PlainWalk(const RayTrees& trees, const btVector3& from, const btVector3& to, RayQuery& q, uint32_t mask,
               bool triggers) {
  btVector3 dir = (to - from).normalized(), inverse;
  unsigned signs[3];
  for (int i = 0; i < 3; ++i) {
    inverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
    signs[i] = inverse[i] < 0.f;
  }
  float reach = dir.dot(to - from) * (1.f + 1e-4f) + 1e-4f;
  auto enters = [&](const btDbvtNode* n, float& entry) {
    const btVector3 bounds[2] = {n->volume.Mins(), n->volume.Maxs()};
    btScalar tmin = 0.f;
    if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.f, reach)) return false;
    entry = std::max(tmin, 0.f);
    return true;
  };
  std::vector<const btDbvtNode*> stack;
  float entry = 0.f;
  for (int kind = 0; kind < RayTrees::kKinds; ++kind) {
    if (RayTrees::TakesTriggers(kind) && !triggers) continue;
    for (int bucket = 0; bucket < RayTrees::kLayers; ++bucket) {
      const btDbvtNode* root = trees.Root(kind, bucket);
      if ((trees.KindLayers(kind) & mask) >> bucket & 1u && root && enters(root, entry)) stack.push_back(root);
    }
    const btDbvtNode* mixed = trees.Root(kind, RayTrees::kMixed);
    if (trees.Layers(kind, RayTrees::kMixed) & mask && mixed && enters(mixed, entry)) stack.push_back(mixed);
  }
  while (!stack.empty()) {
    const btDbvtNode* n = stack.back();
    stack.pop_back();
    if (n->isleaf()) {
      q.Process(*static_cast<const btCollisionObject*>(n->data));
      continue;
    }
    float near = 0.f, far = 0.f;
    const btDbvtNode* a = n->childs[0];
    const btDbvtNode* b = n->childs[1];
    bool hitsA = enters(a, near), hitsB = enters(b, far);
    if (hitsA && hitsB && far < near) std::swap(a, b);
    if (hitsA && hitsB) stack.push_back(b);
    if (hitsA || hitsB) stack.push_back(hitsA ? a : b);
  }
}

struct Answer {
  const ColliderEntry* best;
  uint32_t fraction, nx, ny, nz;
  bool operator==(const Answer&) const = default;
};

Answer Ask(const RayQuery& q) {
  return {q.best, std::bit_cast<uint32_t>(q.fraction), std::bit_cast<uint32_t>(q.normal.x()),
          std::bit_cast<uint32_t>(q.normal.y()), std::bit_cast<uint32_t>(q.normal.z())};
}

btTransform Turned(const btVector3& axis, float angle, const btVector3& at) {
  return btTransform(btQuaternion(axis.normalized(), angle), at);
}

constexpr int kWallLayer = 5;

void BuildField(Field& f) {
  const btTransform still = btTransform::getIdentity();
  f.Add(std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f), still, 1);
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k) {
      btVector3 at(float(i) * 4.f - 14.f, float((i + k) % 3), float(k) * 4.f - 14.f);
      int layer = (i * 3 + k) % 4;
      bool trigger = (i + 2 * k) % 7 == 0, moving = (i * k) % 5 == 1;
      switch ((i + k) % 4) {
        case 0: f.Add(std::make_unique<btBoxShape>(btVector3(1.f, 1.f, 1.f)), Turned({0, 1, 0}, 0.f, at), layer, trigger, !moving); break;
        case 1: f.Add(std::make_unique<btBoxShape>(btVector3(1.5f, 0.5f, 0.8f)), Turned({1, 2, 0}, 0.7f, at), layer, trigger, !moving); break;
        case 2: f.Add(std::make_unique<btSphereShape>(0.9f), Turned({0, 1, 0}, 0.f, at), layer, trigger, !moving); break;
        default: f.Add(std::make_unique<btCapsuleShape>(0.4f, 1.2f), Turned({0, 0, 1}, 0.4f * float(i), at), layer, trigger, !moving);
      }
    }
  // Copies laid on each other, and boxes side by side sharing a face: rays meet two at once.
  for (int copy = 0; copy < 3; ++copy) f.Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), Turned({0, 1, 0}, 0.f, {20, 1, 0}), copy % 2);
  for (int side = 0; side < 4; ++side)
    f.Add(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), Turned({0, 1, 0}, 0.f, {20.f + 2.f * float(side), 1, 6}), side % 2);
  // Four walls round the field on a layer of their own: a tree of a few leaves, whose every node
  // box holds the whole field.
  for (int wall = 0; wall < 4; ++wall) {
    float sign = wall % 2 ? 1.f : -1.f;
    btVector3 half = wall < 2 ? btVector3(0.5f, 1.5f, 27.f) : btVector3(27.f, 1.5f, 0.5f);
    btVector3 at = wall < 2 ? btVector3(26.f * sign, 1.5f, 0) : btVector3(0, 1.5f, 26.f * sign);
    f.Add(std::make_unique<btBoxShape>(half), Turned({0, 1, 0}, 0.f, at), kWallLayer);
  }
  f.trees.Tidy();
}

int CompareWalks(Field& f, const char* stage) {
  struct Query {
    uint32_t mask;
    bool triggers;
  };
  const Query queries[] = {{~0u, true}, {~0u, false}, {1u << 0, true}, {1u << 1 | 1u << 2, false}, {1u << 3, true}, {1u << kWallLayer, false}, {1u << kWallLayer | 1u, true}, {0u, true}};
  int hits = 0;
  for (int r = 0; r < 400; ++r) {
    float a = float(r) * 2.39996f;
    btVector3 from(std::sin(a * 0.37f) * 24.f, float(r % 7) * 0.6f, std::cos(a * 0.53f) * 24.f);
    btVector3 dir(std::cos(a), float(r % 5 - 2) * 0.1f, std::sin(a));
    if (r % 9 == 0) dir = btVector3(float(r % 3) - 1.f, -1.f, 0.f);  // down, some straight down
    if (r % 13 == 0) from = btVector3(20.f + float(r % 5) * 0.5f, 1.f, -6.f), dir = btVector3(0, 0, 1);  // at the copies and seams
    if (r % 17 == 0) from = f.things[size_t(r) % f.things.size()].object->getWorldTransform().getOrigin();  // from inside
    const float reaches[] = {0.5f, 6.f, 40.f, 1e6f};
    float reach = reaches[r % 4];
    btVector3 to = from + dir.normalized() * reach;
    for (const Query& q : queries) {
      RayQuery walked(from, to, q.mask, q.triggers), plain(from, to, q.mask, q.triggers);
      std::vector<RayQuery::Pending> stack;
      walked.Trace(f.trees, stack);
      PlainWalk(f.trees, from, to, plain, q.mask, q.triggers);
      hits += plain.best != nullptr;
      EXPECT_EQ(Ask(walked), Ask(plain)) << stage << ", ray " << r << ", mask " << q.mask << ", triggers " << q.triggers;
    }
  }
  return hits;
}

TEST(RayWalk, FindsWhatThePlainWalkFindsToTheBit) {
  Field f;
  BuildField(f);
  const btDbvtNode* const* walls = nullptr;
  ASSERT_EQ(f.trees.ListedLeaves(RayTrees::kSolidScenery, kWallLayer, walls), 4) << "the walls' tree lists its leaves";
  int hits = CompareWalks(f, "as built");
  EXPECT_GT(hits, 400) << "a good share of the 3200 rays strike something";
  // Moving things go elsewhere (some onto a copy's place), and the walk follows them.
  for (size_t i = 0; i < f.things.size(); ++i)
    if (!f.things[i].entry->scenery || i % 11 == 0) {
      f.things[i].entry->scenery = false;
      btTransform pose = f.things[i].object->getWorldTransform();
      pose.setOrigin(i % 3 ? pose.getOrigin() + btVector3(1.5f, 0.f, -2.f) : btVector3(20, 1, 0));
      f.Place(f.things[i], pose);
    }
  f.trees.Tidy();
  CompareWalks(f, "after the moves");
  // A fifth wall inside the field, made between steps: the walls' tree lists nothing until it
  // is tidied, and is walked in full meanwhile; tidied, it has too many leaves to list.
  f.Add(std::make_unique<btBoxShape>(btVector3(0.5f, 1.5f, 8.f)), Turned({0, 1, 0}, 0.f, {3, 1.5f, 2}), kWallLayer);
  EXPECT_EQ(f.trees.ListedLeaves(RayTrees::kSolidScenery, kWallLayer, walls), 0);
  CompareWalks(f, "with a wall made since the tidying");
  f.trees.Tidy();
  EXPECT_EQ(f.trees.ListedLeaves(RayTrees::kSolidScenery, kWallLayer, walls), 0);
  CompareWalks(f, "with five walls");
}

}  // namespace ray_walk_test
}  // namespace tl
