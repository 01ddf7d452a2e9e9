// One ray's nearest hit among the world's colliders. Bullet's broadphase tree hands over the
// objects whose boxes the ray crosses; boxes, spheres and planes are then intersected exactly
// here (cheaper and more precise than Bullet's general convex cast), other shapes by Bullet.
// A ray that starts inside a shape does not hit that shape. Internal to engine/physics.
#pragma once
#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <LinearMath/btTransform.h>

#include <cstdint>

class btCollisionObject;
class btCollisionShape;

namespace tl {

struct ColliderEntry;

class RayQuery : public btBroadphaseRayCallback {
 public:
  RayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers);
  bool process(const btBroadphaseProxy* proxy) override;

  ColliderEntry* best = nullptr;
  float fraction = 1.f;  // of the way from `from` to `to`
  btVector3 normal{0, 0, 0};

 private:
  void Test(ColliderEntry* c, const btCollisionShape& shape, const btTransform& pose, const btCollisionObject& owner);
  void Keep(ColliderEntry* c, float t, const btVector3& n);

  btVector3 from_, to_;
  uint32_t mask_;
  bool triggers_;
};

}  // namespace tl
