#include "engine/physics/RayTrees.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include "engine/physics/PhysicsEntries.h"

namespace tl {
namespace {

RayLeaf* RayLeafOf(const btCollisionObject& o) {
  if (o.getUserIndex() == kBodyObject) return &static_cast<BodyEntry*>(o.getUserPointer())->rayLeaf;
  if (o.getUserIndex() == kColliderObject) return &static_cast<ColliderEntry*>(o.getUserPointer())->rayLeaf;
  return nullptr;
}

// Bodies are solid and move; a collider's own object is a trigger or solid, and scenery until it
// is first moved, placed in play or rides on a body.
int RayTreeOf(const btCollisionObject& o) {
  if (o.getUserIndex() != kColliderObject) return RayTrees::kSolidMoving;
  auto* c = static_cast<const ColliderEntry*>(o.getUserPointer());
  bool moving = c->body || !c->scenery || o.isKinematicObject();
  return (c->trigger ? RayTrees::kTriggerScenery : RayTrees::kSolidScenery) + (moving ? RayTrees::kSolidMoving : 0);
}

bool IsParked(const btCollisionObject& o) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  return !proxy || proxy->m_collisionFilterGroup == kParkedGroup;
}

}  // namespace

void RayTrees::Place(const btCollisionObject& o, RayLeaf& leaf) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
  int tree = RayTreeOf(o);
  if (leaf.node && leaf.tree != tree) {
    // A collider switched between trigger and solid, or scenery that moved: once each.
    trees_[leaf.tree].remove(leaf.node);
    leaf.node = nullptr;
  }
  if (!leaf.node) {
    box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
    leaf.node = trees_[tree].insert(box, const_cast<btCollisionObject*>(&o));
    leaf.tree = tree;
  } else if (!leaf.node->volume.Contain(box)) {
    box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
    trees_[tree].update(leaf.node, box);  // re-inserts the leaf, reusing its nodes
  }
  if (IsParked(o)) return;
  uint32_t solids = 0, triggers = 0;
  AddLayersOf(&o, solids, triggers);
  layers_[tree] |= solids | triggers;
}

void RayTrees::Take(const btCollisionObject& o) {
  if (RayLeaf* leaf = RayLeafOf(o)) Place(o, *leaf);
}

void RayTrees::Drop(const btCollisionObject& o) {
  RayLeaf* leaf = RayLeafOf(o);
  if (!leaf || !leaf->node) return;
  trees_[leaf->tree].remove(leaf->node);
  leaf->node = nullptr;
  leaf->tree = -1;
}

void RayTrees::Survey(const btAlignedObjectArray<btCollisionObject*>& objects) {
  for (uint32_t& l : layers_) l = 0;
  for (int i = 0; i < objects.size(); ++i) Take(*objects[i]);
  // Re-inserted leaves go in where they fit best at the time; a pass a step keeps the trees of
  // moving objects from growing lopsided, as the broadphase does with its own.
  trees_[kSolidMoving].optimizeIncremental(1);
  trees_[kTriggerMoving].optimizeIncremental(1);
}

}  // namespace tl
