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

// The pairing rules of PhysicsWorld.h, asked by Bullet whenever two objects' boxes overlap and
// they have no pair yet. Parked objects (filter group 0) pair with nothing.
struct PairFilter : btOverlapFilterCallback {
  const LayerMatrix* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    PairSide a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    PairSide b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a.body && !b.body) return false;
    if (a.body == b.body) return false;
    if (!(layers->TouchedBy(a.layers) & b.layers)) return false;
    return a.trigger || b.trigger || a.dynamic || b.dynamic;
  }
};

// Bullet's world with room for parked objects (see PhysicsEntries.h). Every box is refreshed
// every step (see the PhysicsWorld constructor), but a parked object's box is handed back as it
// is, not worked out again from its shape: its broadphase proxy then stays in the broadphase's
// moving tree, as the boxes of live objects do, at the cost of a few comparisons. Bodies join
// and leave the list of those Bullet simulates without leaving the world: parked and kinematic
// bodies are off it.
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void StopSimulating(btRigidBody& b) { m_nonStaticRigidBodies.remove(&b); }
  void Simulate(btRigidBody& b) {
    if (m_nonStaticRigidBodies.findLinearSearch(&b) == m_nonStaticRigidBodies.size()) m_nonStaticRigidBodies.push_back(&b);
  }
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      btBroadphaseProxy* p = o->getBroadphaseHandle();
      if (p->m_collisionFilterGroup == kParkedGroup) m_broadphasePairCache->setAabb(p, p->m_aabbMin, p->m_aabbMax, m_dispatcher1);
      else if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
  }
};

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms, 4 MB made at
// start-up; the busiest battle (level 10's, BattleBench) has about 200 of each at once. Past the
// pools Bullet still works, allocating each further one.
inline btDefaultCollisionConstructionInfo PoolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 1024;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
  return info;
}

struct PhysicsWorld::Bullet {
  btDefaultCollisionConfiguration config{PoolSizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  PairFilter filter;
};

}  // namespace tl
