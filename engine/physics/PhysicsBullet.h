// The Bullet objects behind a PhysicsWorld, and the rules by which Bullet pairs two objects.
// Internal to engine/physics.
#pragma once
#include <btBulletDynamicsCommon.h>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

// What the pairing rules need to know of one Bullet object.
struct PairSide {
  const BodyEntry* body = nullptr;
  uint32_t layers = 0;
  bool trigger = false;
  bool dynamic = false;
};

inline PairSide SideOf(const btCollisionObject* o) {
  if (o->getUserIndex() == kBodyObject) {
    auto* e = static_cast<const BodyEntry*>(o->getUserPointer());
    return {e, e->layers, false, !e->kinematic};
  }
  if (o->getUserIndex() == kColliderObject) {
    auto* c = static_cast<const ColliderEntry*>(o->getUserPointer());
    return {c->body, 1u << c->layer, c->trigger, false};
  }
  return {};
}

// The pairing rules of PhysicsWorld.h, asked by Bullet when two objects' boxes first overlap.
struct PairFilter : btOverlapFilterCallback {
  const LayerMatrix* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    PairSide a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    PairSide b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.body && !b.body) return false;
    if (a.body == b.body) return false;
    if (!(layers->TouchedBy(a.layers) & b.layers)) return false;
    return a.trigger || b.trigger || a.dynamic || b.dynamic;
  }
};

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
};

}  // namespace tl
