#include "engine/physics/RayTrees.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <bit>

#include "engine/physics/PhysicsEntries.h"

namespace tl {
namespace {

RayLeaf* RayLeafOf(const btCollisionObject& o) {
  if (o.getUserIndex() == kBodyObject) return &static_cast<BodyEntry*>(o.getUserPointer())->rayLeaf;
  if (o.getUserIndex() == kColliderObject) return &static_cast<ColliderEntry*>(o.getUserPointer())->rayLeaf;
  return nullptr;
}

bool IsParked(const btCollisionObject& o) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  return !proxy || proxy->m_collisionFilterGroup == kParkedGroup;
}

// Bodies are solid and move; a collider's own object is a trigger or solid, and scenery until it
// is first moved, placed in play or rides on a body.
int RayKindOf(const btCollisionObject& o) {
  if (o.getUserIndex() != kColliderObject) return RayTrees::kSolidMoving;
  auto* c = static_cast<const ColliderEntry*>(o.getUserPointer());
  bool moving = c->body || !c->scenery || o.isKinematicObject();
  return (c->trigger ? RayTrees::kTriggerScenery : RayTrees::kSolidScenery) + (moving ? RayTrees::kSolidMoving : 0);
}

// The layers a ray may find the object on: a body's solids', or a collider's own.
uint32_t RayLayersOf(const btCollisionObject& o) {
  if (o.getUserIndex() == kBodyObject) return static_cast<const BodyEntry*>(o.getUserPointer())->layers;
  return 1u << static_cast<const ColliderEntry*>(o.getUserPointer())->layer;
}

}  // namespace

void RayTrees::Count(int tree, uint32_t layers, int delta) {
  Tree& t = trees_[tree];
  for (uint32_t bits = layers; bits; bits &= bits - 1) {
    int layer = std::countr_zero(bits);
    t.live[layer] = uint32_t(int(t.live[layer]) + delta);
    if (t.live[layer]) t.layers |= 1u << layer;
    else t.layers &= ~(1u << layer);
  }
  int kind = tree / kBuckets, bucket = tree % kBuckets;
  if (bucket == kMixed) return;
  if (t.layers) kindLayers_[kind] |= 1u << bucket;
  else kindLayers_[kind] &= ~(1u << bucket);
}

void RayTrees::Place(const btCollisionObject& o, RayLeaf& leaf) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  uint32_t layers = RayLayersOf(o);
  int bucket = std::popcount(layers) == 1 ? std::countr_zero(layers) : kMixed;
  int kind = RayKindOf(o);
  int tree = kind * kBuckets + bucket;
  bool parked = IsParked(o);
  // A parked object keeps its tree (no query takes it there, and its box is far below the
  // field): a pooled body switched off and on, whose layers are cleared while it is off, then
  // moves no leaf and allocates nothing.
  if (parked && leaf.node) tree = leaf.tree, kind = tree / kBuckets;
  btDbvtVolume box = btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
  if (leaf.node && leaf.tree != tree) {
    // A collider switched between trigger and solid or moved to another layer, scenery that
    // moved, a body rebuilt on other layers: each once, not every step.
    Count(leaf.tree, leaf.liveLayers, -1);
    leaf.liveLayers = 0;
    trees_[leaf.tree].dbvt.remove(leaf.node);
    trees_[leaf.tree].listedCount = 0;
    leaf.node = nullptr;
  }
  if (!leaf.node) {
    box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
    leaf.node = trees_[tree].dbvt.insert(box, const_cast<btCollisionObject*>(&o));
    trees_[tree].listedCount = 0;
    leaf.tree = tree;
    if (kind == kSolidScenery || kind == kTriggerScenery) sceneryGrew_ = true;
  } else if (!leaf.node->volume.Contain(box)) {
    box.Expand(btVector3(kLeafMargin, kLeafMargin, kLeafMargin));
    trees_[tree].dbvt.update(leaf.node, box);  // re-inserts the leaf, reusing its nodes
  }
  uint32_t live = parked ? 0u : layers;
  if (live != leaf.liveLayers) {
    Count(tree, leaf.liveLayers, -1);
    Count(tree, live, +1);
    leaf.liveLayers = live;
  }
}

void RayTrees::Take(const btCollisionObject& o) {
  if (RayLeaf* leaf = RayLeafOf(o)) Place(o, *leaf);
}

void RayTrees::Drop(const btCollisionObject& o) {
  RayLeaf* leaf = RayLeafOf(o);
  if (!leaf || !leaf->node) return;
  Count(leaf->tree, leaf->liveLayers, -1);
  trees_[leaf->tree].dbvt.remove(leaf->node);
  trees_[leaf->tree].listedCount = 0;
  *leaf = RayLeaf{};
}

void RayTrees::Tidy() {
  if (sceneryGrew_) {
    // Built leaf by leaf as the scene loads, in no good order: each leaf is put in again a few
    // times with the whole tree there to choose from (Bullet's own rebuild from the top down
    // writes past its list of leaves).
    sceneryGrew_ = false;
    for (int kind : {kSolidScenery, kTriggerScenery})
      for (int bucket = 0; bucket < kBuckets; ++bucket) {
        btDbvt& t = trees_[kind * kBuckets + bucket].dbvt;
        if (t.m_leaves > 2) t.optimizeIncremental(kSceneryPasses * t.m_leaves);
      }
  }
  for (int kind : {kSolidMoving, kTriggerMoving})
    for (int bucket = 0; bucket < kBuckets; ++bucket) {
      btDbvt& t = trees_[kind * kBuckets + bucket].dbvt;
      if (t.m_leaves > 2) t.optimizeIncremental(1);
    }
  // Tidying moves leaves about in their tree but keeps them: only a leaf that came or went
  // makes a tree be listed again.
  for (Tree& t : trees_)
    if (t.listedCount == 0 && t.dbvt.m_leaves >= 2 && t.dbvt.m_leaves <= kListedLeaves) List(t);
}

void RayTrees::List(Tree& t) {
  const btDbvtNode* pending[2 * kListedLeaves];
  int count = 0, open = 0;
  pending[open++] = t.dbvt.m_root;
  while (open) {
    const btDbvtNode* n = pending[--open];
    if (n->isleaf()) t.listed[count++] = n;
    else pending[open++] = n->childs[0], pending[open++] = n->childs[1];
  }
  t.listedCount = count;
}

}  // namespace tl
