// A ray query meets the parts of a body of several colliders (boxes, spheres and capsules, turned
// and offset, the body turned and far out in the field) exactly as it meets the same shapes set
// down one by one where the parts are: the same nearest part, fraction and normal to the bit,
// for rays that strike them, graze them, pass them by a hair or a little more, start inside
// them, and rays that only some parts' layers or kinds let through.
#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/RayQuery.h"

namespace tl {
namespace ray_parts_test {

struct Part {
  std::unique_ptr<btCollisionShape> shape;
  btTransform local;
  int layer;
  bool trigger;
};

// A body's Bullet object with its parts, and each part again as an object of its own at the pose
// the body gives it.
struct PartsField {
  btBroadphaseProxy liveProxy;
  std::vector<Part> parts;
  std::vector<std::unique_ptr<ColliderEntry>> entries;
  BodyEntry body;
  btCollisionObject bodyObject;
  std::vector<std::unique_ptr<btCollisionObject>> alone;

  explicit PartsField(const btTransform& pose) {
    liveProxy.m_collisionFilterGroup = kLiveGroup;
    Add(std::make_unique<btBoxShape>(btVector3(0.5f, 0.8f, 0.3f)), btTransform(btQuaternion(btVector3(0, 1, 0), 0.6f), btVector3(0, 0.9f, 0)), 3);
    Add(std::make_unique<btSphereShape>(0.35f), btTransform(btQuaternion::getIdentity(), btVector3(0, 2.f, 0.1f)), 3);
    Add(std::make_unique<btCapsuleShape>(0.15f, 0.7f), btTransform(btQuaternion(btVector3(0, 0, 1), 1.3f), btVector3(0.8f, 1.2f, 0)), 3);
    Add(std::make_unique<btCapsuleShapeZ>(0.12f, 0.5f), btTransform(btQuaternion(btVector3(1, 0, 0), 0.3f), btVector3(-0.7f, 1.1f, 0.2f)), 4);
    Add(std::make_unique<btBoxShape>(btVector3(1.2f, 0.1f, 1.2f)), btTransform(btQuaternion::getIdentity(), btVector3(0, -0.05f, 0)), 3, true);
    Add(std::make_unique<btBoxShape>(btVector3(0.2f, 0.2f, 0.2f)), btTransform(btQuaternion(btVector3(1, 1, 0).normalized(), 0.9f), btVector3(0.3f, 0.1f, 0.9f)), 3);
    body.compound = std::make_unique<btCompoundShape>();
    for (size_t i = 0; i < parts.size(); ++i) {
      body.compound->addChildShape(parts[i].local, parts[i].shape.get());
      body.solids.push_back(entries[i].get());
      body.layers |= 1u << parts[i].layer;
    }
    body.usesCompound = true;
    Bullet(bodyObject, body.compound.get(), pose, kBodyObject, &body);
    for (size_t i = 0; i < parts.size(); ++i) {
      alone.push_back(std::make_unique<btCollisionObject>());
      Bullet(*alone.back(), parts[i].shape.get(), pose * parts[i].local, kColliderObject, entries[i].get());
    }
  }
  void Add(std::unique_ptr<btCollisionShape> shape, const btTransform& local, int layer, bool trigger = false) {
    auto entry = std::make_unique<ColliderEntry>();
    entry->registered = true;
    entry->layer = layer;
    entry->trigger = trigger;
    entries.push_back(std::move(entry));
    parts.push_back({std::move(shape), local, layer, trigger});
  }
  void Bullet(btCollisionObject& o, btCollisionShape* shape, const btTransform& pose, int kind, void* record) {
    o.setCollisionShape(shape);
    o.setWorldTransform(pose);
    o.setUserIndex(kind);
    o.setUserPointer(record);
    o.setBroadphaseHandle(&liveProxy);
  }
};

struct Answer {
  const ColliderEntry* best;
  uint32_t fraction, nx, ny, nz;
  bool operator==(const Answer&) const = default;
};

Answer Ask(RayQuery& q) {
  return {q.best, std::bit_cast<uint32_t>(q.fraction), std::bit_cast<uint32_t>(q.normal.x()),
          std::bit_cast<uint32_t>(q.normal.y()), std::bit_cast<uint32_t>(q.normal.z())};
}

TEST(RayParts, ABodysPartsAnswerAsTheSameShapesSetDownOneByOne) {
  const btTransform poses[] = {
      btTransform::getIdentity(),
      btTransform(btQuaternion(btVector3(0.2f, 1, 0.1f).normalized(), 2.1f), btVector3(812.3f, 4.6f, -655.1f)),
  };
  struct Query {
    uint32_t mask;
    bool triggers;
  };
  const Query queries[] = {{~0u, true}, {~0u, false}, {1u << 3, true}, {1u << 4, false}, {1u << 7, true}};
  for (const btTransform& pose : poses) {
    PartsField field(pose);
    int hits = 0, rays = 0;
    // Rays from round the body towards points on and near each part: straight at its centre,
    // and aside by distances about its size, some a hair past its edge, some from inside it.
    const float asides[] = {0.f, 0.1f, 0.149f, 0.151f, 0.3f, 0.35f, 0.36f, 0.5f, 0.9f, 1.5f};
    for (size_t target = 0; target < field.parts.size(); ++target) {
      btVector3 centre = pose * field.parts[target].local.getOrigin();
      for (int from = 0; from < 12; ++from) {
        float a = float(from) * 0.53f;
        btVector3 start = pose * btVector3(std::cos(a) * 4.f, float(from % 5) - 1.f, std::sin(a) * 4.f);
        if (from % 6 == 5) start = centre + btVector3(0.01f, 0.02f, -0.01f);  // inside the part
        btVector3 towards = (centre - start).normalized();
        btVector3 side = towards.cross(btVector3(0, 1, 0));
        if (side.length2() < 1e-6f) side = btVector3(1, 0, 0);
        side.normalize();
        for (float aside : asides)
          for (float reach : {2.f, 8.f}) {
            btVector3 to = start + (towards * 4.f + side * aside).normalized() * reach;
            for (const Query& q : queries) {
              RayQuery whole(start, to, q.mask, q.triggers), oneByOne(start, to, q.mask, q.triggers);
              whole.Process(field.bodyObject);
              for (auto& o : field.alone) oneByOne.Process(*o);
              ++rays;
              hits += whole.best != nullptr;
              ASSERT_EQ(Ask(whole), Ask(oneByOne)) << "part " << target << ", from " << from << ", aside " << aside
                                                  << ", reach " << reach << ", mask " << q.mask;
            }
          }
      }
    }
    EXPECT_GT(hits, rays / 5) << "many rays strike a part";
    EXPECT_LT(hits, rays - rays / 5) << "and many pass them by";
  }
}

}  // namespace ray_parts_test
}  // namespace tl
