// The Bullet objects behind a PhysicsWorld, and the rules by which Bullet pairs two objects.
// Internal to engine/physics.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayQuery.h"
#include "engine/physics/RayTrees.h"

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

// Bullet's world with room for parked objects (see PhysicsEntries.h). Only boxes that can have
// moved are worked out again each step: those of awake dynamic bodies, kinematic bodies and the
// triggers riding on bodies. The scenery's boxes are left alone, so Bullet's broadphase retires
// them to its tree of resting boxes, which is never tested against itself. Every other box
// (parked objects, sleeping bodies, static colliders that have moved since the first step,
// whose boxes are worked out where they are moved) is handed back as it is: its broadphase proxy
// then stays in the tree of moving boxes, at the cost of a few comparisons, since moving a proxy
// between the two trees makes a tree node each time (each shot of a pooled blast, each body that
// wakes). Bodies join and leave the list of those Bullet simulates without leaving the world:
// parked and kinematic bodies are off it.
struct DynamicsWorld : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  RayTrees* rays = nullptr;  // takes in every box worked out again
  btDbvtBroadphase* broadphase = nullptr;  // the world's own
  void StopSimulating(btRigidBody& b) { m_nonStaticRigidBodies.remove(&b); }
  void Simulate(btRigidBody& b) {
    if (m_nonStaticRigidBodies.findLinearSearch(&b) == m_nonStaticRigidBodies.size()) m_nonStaticRigidBodies.push_back(&b);
  }
  void updateAabbs() override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      btBroadphaseProxy* p = o->getBroadphaseHandle();
      bool parked = p->m_collisionFilterGroup == kParkedGroup;
      // Kinematic bodies carry Bullet's static flag too (they have no mass).
      bool placedByUs = o->isStaticObject() && !o->isKinematicObject();
      if (!parked && placedByUs && o->getUserIndex() == kColliderObject &&
          static_cast<const ColliderEntry*>(o->getUserPointer())->scenery)
        continue;
      if (parked || placedByUs || !o->isActive() || KinematicAtRest(o)) {
        HandBack(*static_cast<btDbvtProxy*>(p));
      } else if (Shapeless(o)) {
        MoveBoxWithoutPairs(*o);
      } else {
        updateSingleAabb(o);
        rays->Take(*o);
      }
    }
  }
  // Joints hold ragdolls' limbs together. While both bodies of every joint are kinematic or
  // static (living soldiers, frozen corpses), Bullet solves no joint in any island, yet sorts
  // them all by island every step: such a step is solved with the joints held aside, which
  // leaves what it solves as it was.
  void solveConstraints(btContactSolverInfo& info) override {
    if (m_constraints.size() == 0 || AnyJointActs()) {
      btDiscreteDynamicsWorld::solveConstraints(info);
      return;
    }
    heldJoints.copyFromArray(m_constraints);
    m_constraints.resize(0);
    btDiscreteDynamicsWorld::solveConstraints(info);
    m_constraints.copyFromArray(heldJoints);
  }
  // Bullet's own test of a joint's island: a body's, or else the other's, and none (below zero)
  // when neither body is simulated.
  bool AnyJointActs() const {
    for (int i = 0; i < m_constraints.size(); ++i) {
      const btTypedConstraint& j = *m_constraints[i];
      if (j.getRigidBodyA().getIslandTag() >= 0 || j.getRigidBodyB().getIslandTag() >= 0) return true;
    }
    return false;
  }
  // Room to hold every joint aside, made when Bullet's own list of them grows.
  void KeepRoomForJoints() {
    if (heldJoints.capacity() < m_constraints.capacity()) heldJoints.reserve(m_constraints.capacity());
  }
  btAlignedObjectArray<btTypedConstraint*> heldJoints;
  // What updateSingleAabb and the broadphase's setAabb do with the new box of a body that has no
  // solids, less setAabb's search for the new pairs round it: the pairing rules turn every one of
  // them away. The broadphase's tree and lists come out as setAabb leaves them, so the pairs of
  // everything else are found, and solved, in the order they always were. No ray looks at such a
  // body, so its ray leaf is left where it is.
  void MoveBoxWithoutPairs(btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= reach;
    hi += reach;
    if (getDispatchInfo().m_useContinuous && !o.isStaticOrKinematicObject()) {
      btVector3 lo2, hi2;  // a falling body's box also covers where the step starts it from
      o.getCollisionShape()->getAabb(o.getInterpolationWorldTransform(), lo2, hi2);
      lo.setMin(lo2 - reach);
      hi.setMax(hi2 + reach);
    }
    auto& proxy = *static_cast<btDbvtProxy*>(o.getBroadphaseHandle());
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT || !((hi - lo).length2() < btScalar(1e12))) {
      updateSingleAabb(&o);  // out of the resting tree, or an oversized box: Bullet's own way
      return;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    bool moved = false;
    ++broadphase->m_updates_call;
    if (Intersect(proxy.leaf->volume, box)) {
      const btVector3 delta = lo - proxy.m_aabbMin;
      btVector3 velocity(((proxy.m_aabbMax - proxy.m_aabbMin) / 2) * broadphase->m_prediction);
      for (int axis = 0; axis < 3; ++axis)
        if (delta[axis] < 0) velocity[axis] = -velocity[axis];
      moved = broadphase->m_sets[0].update(proxy.leaf, box, velocity, gDbvtMargin);
    } else {
      broadphase->m_sets[0].update(proxy.leaf, box);
      moved = true;
    }
    if (moved) {
      ++broadphase->m_updates_done;
      broadphase->m_needcleanup = true;
    }
    proxy.m_aabbMin = lo;
    proxy.m_aabbMax = hi;
    HandBack(proxy);
  }
  // What the broadphase's setAabb does with a box handed back as it was: the box, which its
  // leaf holds already, is marked as seen in this step, so that it stays in the tree of moving
  // boxes. Only a box that has retired to the tree of resting ones goes through setAabb itself.
  void HandBack(btDbvtProxy& proxy) {
    if (proxy.stage == btDbvtBroadphase::STAGECOUNT) {
      m_broadphasePairCache->setAabb(&proxy, proxy.m_aabbMin, proxy.m_aabbMax, m_dispatcher1);
      return;
    }
    btDbvtProxy*& from = broadphase->m_stageRoots[proxy.stage];  // out of its stage's list...
    if (proxy.links[0]) proxy.links[0]->links[1] = proxy.links[1];
    else from = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    proxy.stage = broadphase->m_stageCurrent;  // ...and first in this step's
    btDbvtProxy*& to = broadphase->m_stageRoots[proxy.stage];
    proxy.links[0] = nullptr;
    proxy.links[1] = to;
    if (to) to->links[0] = &proxy;
    to = &proxy;
  }
  // Bullet derives a kinematic body's velocity from where it was to where it is sent. Only a body
  // sent somewhere by a move is worth that: one that was placed (its transform written) or left
  // alone is where it was sent, so its velocity is none, exactly (Bullet's own sum would leave a
  // turn of a few hundredths of a degree a second from rounding, every step, for every limb).
  void saveKinematicState(btScalar timeStep) override {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
      btCollisionObject* o = m_collisionObjects[i];
      if (!o->isKinematicObject() || o->getActivationState() == ISLAND_SLEEPING) continue;  // most are not
      btRigidBody* body = btRigidBody::upcast(o);
      if (!body) continue;
      bool still = body->getLinearVelocity().isZero() && body->getAngularVelocity().isZero();
      if (still && KinematicAtRest(body)) continue;
      if (Unsent(*body)) {
        if (!still) Stop(*body);
        continue;
      }
      body->saveKinematicState(timeStep);
    }
  }
  // A kinematic body whose target is the pose it has, and had at the step before.
  static bool Unsent(const btRigidBody& body) {
    if (body.getUserIndex() != kBodyObject) return false;
    const btTransform& target = static_cast<const BodyEntry*>(body.getUserPointer())->motion.pose;
    return body.getWorldTransform() == target && body.getInterpolationWorldTransform() == target;
  }
  static void Stop(btRigidBody& body) {
    btVector3 none(0, 0, 0);
    body.setLinearVelocity(none);
    body.setAngularVelocity(none);
    body.setInterpolationLinearVelocity(none);
    body.setInterpolationAngularVelocity(none);
  }
  // A body with no solid colliders (a living soldier's limb, whose colliders wait switched off
  // for its ragdoll): its box pairs with nothing and no ray or query looks at it.
  static bool Shapeless(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject && static_cast<const BodyEntry*>(o->getUserPointer())->solids.empty();
  }
  // A kinematic body, or a trigger riding on one, that has not moved since the last step.
  static bool KinematicAtRest(const btCollisionObject* o) {
    if (!o->isKinematicObject()) return false;
    if (o->getUserIndex() == kBodyObject) return !static_cast<const BodyEntry*>(o->getUserPointer())->poseMoved;
    if (o->getUserIndex() != kColliderObject) return false;
    auto* c = static_cast<const ColliderEntry*>(o->getUserPointer());
    return c->body && c->body->kinematic && !c->body->poseMoved && !c->poseMoved;
  }
};

// Finds the pairs of one broadphase proxy at once, against both of the broadphase's trees, as the
// broadphase itself does for a proxy whose box has moved. Used after a proxy's pairs were dropped
// to be judged again: the broadphase looks for new pairs only round boxes that move.
struct ProxyPairFinder : btDbvt::ICollide {
  btDbvtBroadphase& broadphase;
  explicit ProxyPairFinder(btDbvtBroadphase& b) : broadphase(b) {}
  void Process(const btDbvtNode* a, const btDbvtNode* b) override {
    if (a == b) return;
    auto* pa = static_cast<btDbvtProxy*>(a->data);
    auto* pb = static_cast<btDbvtProxy*>(b->data);
    if (pa > pb) std::swap(pa, pb);  // the broadphase's own order of a pair
    broadphase.m_paircache->addOverlappingPair(pa, pb);
  }
  void Find(btBroadphaseProxy* proxy) {
    const btDbvtNode* leaf = static_cast<btDbvtProxy*>(proxy)->leaf;
    broadphase.m_sets[1].collideTTpersistentStack(broadphase.m_sets[1].m_root, leaf, *this);
    broadphase.m_sets[0].collideTTpersistentStack(broadphase.m_sets[0].m_root, leaf, *this);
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
  std::vector<RayQuery::Pending> rayStack;  // kept from ray to ray: a ray cast allocates nothing
  RayTrees rays;
};

}  // namespace tl
