// The trees that ray casts walk: Bullet's objects sorted into trees of their own by kind (solid
// or trigger, scenery or moving) and by layer. The broadphase's trees mix everything together, so
// a soldier's line of sight to the tank crossed the boxes of every sensor sphere and every limb
// of the crowd round it at each level of the walk, only to turn them away at the leaves; here a
// ray walks only the trees that can hold what it may hit: trigger trees only when it takes
// triggers, and only the layers of its mask. Internal to engine/physics.
#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>

class btCollisionObject;

namespace tl {

// An object's place in the ray trees (kept in its body's or collider's record).
struct RayLeaf {
  btDbvtNode* node = nullptr;
  int tree = -1;
  uint32_t liveLayers = 0;  // the layers it counts for in its tree: none while parked
};

class RayTrees {
 public:
  enum Kind : int { kSolidScenery = 0, kTriggerScenery = 1, kSolidMoving = 2, kTriggerMoving = 3, kKinds = 4 };
  // Each kind has a tree per layer and one for bodies whose solids lie on several layers.
  static constexpr int kLayers = 32, kMixed = kLayers, kBuckets = kLayers + 1;
  // Leaves are this much larger than their object's box, so that a body creeping along is not
  // re-inserted every step.
  static constexpr float kLeafMargin = 0.1f;
  // How often each scenery leaf is put in again once the scenery trees have grown.
  static constexpr int kSceneryPasses = 8;
  // A tree of this many leaves or fewer keeps them listed (see ListedLeaves).
  static constexpr int kListedLeaves = 4;

  RayTrees() = default;
  RayTrees(const RayTrees&) = delete;
  RayTrees& operator=(const RayTrees&) = delete;

  // Called whenever an object's broadphase box may have changed, it was parked or came back, or
  // its layers or kind changed: its leaf then holds the box, in the tree of its kind and layers.
  void Take(const btCollisionObject& o);
  // The object leaves Bullet's world.
  void Drop(const btCollisionObject& o);
  // After a step, once the moved objects have been taken in: keeps the trees of moving objects
  // from growing lopsided as leaves are re-inserted, as the broadphase does with its own, and
  // tidies the scenery trees once they have grown.
  void Tidy();

  static bool TakesTriggers(int kind) { return kind == kTriggerScenery || kind == kTriggerMoving; }
  // The layers that the per-layer trees of a kind hold live objects on.
  uint32_t KindLayers(int kind) const { return kindLayers_[kind]; }
  const btDbvtNode* Root(int kind, int bucket) const { return trees_[kind * kBuckets + bucket].dbvt.m_root; }
  // The layers held by live objects of a tree (for the mixed one, the union of its bodies').
  uint32_t Layers(int kind, int bucket) const { return trees_[kind * kBuckets + bucket].layers; }
  // The leaves of a tree of two to kListedLeaves leaves, as of the last tidying and unchanged
  // since; none for any other. A ray that enters none of them can leave the tree without walking
  // its nodes: the four walls round the field make a tree whose every node box holds the whole
  // field, so every ray entered three of them only to miss all four walls.
  int ListedLeaves(int kind, int bucket, const btDbvtNode* const*& leaves) const {
    const Tree& t = trees_[kind * kBuckets + bucket];
    leaves = t.listed;
    return t.listedCount;
  }

 private:
  struct Tree {
    btDbvt dbvt;
    uint32_t layers = 0;
    uint32_t live[kLayers] = {};  // live objects on each layer
    const btDbvtNode* listed[kListedLeaves] = {};
    int listedCount = 0;  // 0 while not listed: too many leaves, or one came or went since
  };
  void List(Tree& t);
  void Place(const btCollisionObject& o, RayLeaf& leaf);
  void Count(int tree, uint32_t layers, int delta);

  Tree trees_[kKinds * kBuckets];
  uint32_t kindLayers_[kKinds] = {};
  bool sceneryGrew_ = false;  // a scenery tree took a leaf since the last step
};

}  // namespace tl
