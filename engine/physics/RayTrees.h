// The trees that ray casts walk: Bullet's live objects sorted into four trees of their own, solid
// or trigger, scenery or moving. The broadphase's trees mix the enemies' big sensor spheres in
// with everything else, so a ray that leaves triggers out still crossed their boxes at every
// level of the walk; here a ray walks only the trees that can hold what it may hit, and a tree
// holding none of the ray's layers is left out whole. Internal to engine/physics.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>

class btCollisionObject;
template <typename T> class btAlignedObjectArray;

namespace tl {

// An object's place in the ray trees (kept in its body's or collider's record).
struct RayLeaf {
  btDbvtNode* node = nullptr;
  int tree = -1;
};

class RayTrees {
 public:
  enum : int { kSolidScenery = 0, kTriggerScenery = 1, kSolidMoving = 2, kTriggerMoving = 3, kCount = 4 };
  // Leaves are this much larger than their object's box, so that a body creeping along is not
  // re-inserted every step.
  static constexpr float kLeafMargin = 0.1f;

  RayTrees() = default;
  RayTrees(const RayTrees&) = delete;
  RayTrees& operator=(const RayTrees&) = delete;

  // Called whenever an object's broadphase box may have changed, or it was parked or came back:
  // its leaf then holds the box, in the tree of its kind, and its layers count for that tree.
  void Take(const btCollisionObject& o);
  // The object leaves Bullet's world.
  void Drop(const btCollisionObject& o);
  // After a step: every object's leaf brought up to date, and which layers each tree holds
  // worked out anew (parked objects bring none).
  void Survey(const btAlignedObjectArray<btCollisionObject*>& objects);

  const btDbvtNode* Root(int tree) const { return trees_[tree].m_root; }
  uint32_t Layers(int tree) const { return layers_[tree]; }
  // Which trees a query walks, by whether it takes triggers.
  static bool TakesTriggers(int tree) { return tree == kTriggerScenery || tree == kTriggerMoving; }

 private:
  void Place(const btCollisionObject& o, RayLeaf& leaf);

  btDbvt trees_[kCount];
  uint32_t layers_[kCount] = {};
};

}  // namespace tl
