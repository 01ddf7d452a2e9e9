// One ray's nearest hit among the world's colliders. The ray trees (RayTrees) hand over the
// objects whose boxes the ray crosses; boxes, spheres, capsules and planes are intersected exactly
// here (cheaper and more precise than Bullet's general convex cast), other shapes by Bullet.
// A ray that starts inside a shape does not hit that shape. Internal to engine/physics.
#pragma once
#include <LinearMath/btTransform.h>

#include <cstdint>
#include <vector>

class btCollisionObject;
struct btDbvtNode;
class btCollisionShape;

namespace tl {

struct ColliderEntry;
class RayTrees;

class RayQuery {
 public:
  // A box of the broadphase's trees still to be looked into, and how far along the ray it starts.
  struct Pending {
    const btDbvtNode* node;
    float entry;
  };

  RayQuery(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers);
  // Walks the ray trees, the nearer box first, and skips every box that starts beyond the
  // nearest hit found so far: a ray that strikes something close (a line of sight to the tank)
  // looks at little of the field behind it. The trigger trees are walked only by a ray that
  // takes triggers, and a tree holding none of the layers in the mask is left out. `stack` is
  // storage kept between rays.
  void Trace(const RayTrees& trees, std::vector<Pending>& stack);
  void Process(const btCollisionObject& o);

  ColliderEntry* best = nullptr;
  float fraction = 1.f;  // of the way from `from` to `to`
  btVector3 normal{0, 0, 0};

 private:
  void Test(ColliderEntry* c, const btCollisionShape& shape, const btTransform& pose, const btCollisionObject& owner);
  void Keep(ColliderEntry* c, float t, const btVector3& n);
  float ReachAt(float fraction) const;

  btVector3 from_, to_;
  btVector3 inverseDirection_;
  unsigned directionSigns_[3];
  float length_;
  float reach_;  // ReachAt(fraction), worked out when the nearest hit changes
  uint32_t mask_;
  bool triggers_;
};

}  // namespace tl
