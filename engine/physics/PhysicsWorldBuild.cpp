// The physics world's building half: attaching colliders to bodies, making shapes, compound
// bodies, static colliders and joints, and applying a body's settings. See PhysicsWorld.h.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsBullet.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsPoses.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

BodyEntry* PhysicsWorld::FindBodyFor(const Collider& c) const {
  if (!c.CanMove()) return nullptr;
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (PhysicsBody* b = t->object().GetComponent<PhysicsBody>())
      if (b->entry_.value && b->entry_.value->registered) return b->entry_.value;
  return nullptr;
}

void PhysicsWorld::Attach() {
  attachDirty_ = false;
  for (auto& c : colliders_) {
    if (!c->registered) continue;
    BodyEntry* body = FindBodyFor(*c->collider);
    if (body == c->body) continue;
    if (c->body) c->body->dirty = true;
    if (body) body->dirty = true;
    if (!body) ParkOwnObject(*c);  // riding triggers become static ones
    c->body = body;
    c->placeDirty = true;
  }
}

void PhysicsWorld::DetachShape(ColliderEntry& c) {
  if (!c.shape) return;
  for (auto& b : bodies_) {
    auto held = std::find(b->solids.begin(), b->solids.end(), &c);
    if (held != b->solids.end()) {
      if (b->usesCompound) b->compound->removeChildShape(c.shape.get());
      b->solids.erase(held);
      b->dirty = true;
    }
    if (b->rb->getCollisionShape() == c.shape.get()) b->rb->setCollisionShape(b->compound.get());
    std::erase(b->triggers, &c);
  }
}

void PhysicsWorld::RebuildShape(ColliderEntry& c) {
  // Nothing may keep pointing at the old shape: its own object, parked, takes the new one.
  ParkOwnObject(c);
  DetachShape(c);
  Collider& col = *c.collider;
  c.scale = AbsScale(col.transform());
  c.key = col.Key();
  c.center = col.center;
  c.shape = col.CreateShape(c.scale);
  c.shape->setUserPointer(&c);
  if (c.object) c.object->setCollisionShape(c.shape.get());
  c.shapeDirty = false;
  c.placeDirty = true;
  if (c.body) c.body->dirty = true;
}

void PhysicsWorld::Flush() {
  if (!structureDirty_) return;
  structureDirty_ = false;
  if (attachDirty_) Attach();
  for (auto& c : colliders_) {
    if (!c->registered || !(c->shapeDirty || c->placeDirty)) continue;
    Collider& col = *c->collider;
    // A collider with no contacts yet (one just made in code) takes its trigger flag as it is;
    // otherwise the switch and its reports wait for the next step.
    if (col.isTrigger != c->trigger && !contacts_.Involves(*c)) {
      c->trigger = col.isTrigger;
      ++c->generation;
      if (c->body) c->body->dirty = true;
    }
    if (!c->shape || c->shapeDirty || c->key != col.Key() || c->center != col.center ||
        c->scale != AbsScale(col.transform()))
      RebuildShape(*c);
  }
  for (auto& b : bodies_)
    if (b->registered && b->dirty) RebuildBody(*b);
  for (auto& c : colliders_)
    if (c->registered && c->placeDirty && !c->body) PlaceStatic(*c);
  for (auto& j : joints_)
    if (j->registered && j->dirty) RebuildJoint(*j);
  if (sortDirty_) SortBodies();
}

BodyEntry* PhysicsWorld::Ready(BodyEntry* e) {
  if (!e || !e->registered) return nullptr;
  if (!stepping_) Flush();
  return e;
}

// A Bullet object leaves the world by being parked in it: Bullet's own removal would free its
// broadphase proxy and tree nodes, and adding it back would allocate them again (each shot of a
// pooled blast). A parked object pairs with nothing and no query sees it; its pairs go at once.
// It waits far below the field, a spot of its own, so that the broadphase, which still tests
// every box each step, finds nothing near it; whatever brings it back places it anew.
void PhysicsWorld::Park(btCollisionObject& o, uint32_t id) {
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  proxy->m_collisionFilterGroup = kParkedGroup;
  proxy->m_collisionFilterMask = 0;
  DropPairs(o);
  btTransform spot(btQuaternion::getIdentity(), btVector3(float(id % 1024) * 64.f, -1e5f, float(id / 1024 % 1024) * 64.f));
  o.setWorldTransform(spot);
  o.setInterpolationWorldTransform(spot);
  bt_->world.updateSingleAabb(&o);  // its box stays there until it comes back
  BoxChanged(o);
}

void PhysicsWorld::Unpark(btCollisionObject& o) {
  btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  proxy->m_collisionFilterGroup = kLiveGroup;
  proxy->m_collisionFilterMask = kLiveMask;
  bt_->world.updateSingleAabb(&o);  // queries before the next step find it where it is now
  BoxChanged(o);
  FindPairs(o);
}

// The broadphase looks for new pairs only round boxes that move: one whose pairs were dropped to
// be judged again has them looked for here, whether or not its box moves.
void PhysicsWorld::FindPairs(btCollisionObject& o) {
  ProxyPairFinder(bt_->broadphase).Find(o.getBroadphaseHandle());
}

// Its pairs (and their manifolds) go; the broadphase finds the ones still wanted in the next
// step and asks the pairing rules about them again.
void PhysicsWorld::DropPairs(btCollisionObject& o) {
  bt_->broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(o.getBroadphaseHandle(), &bt_->dispatcher);
}

void PhysicsWorld::ParkOwnObject(ColliderEntry& c) {
  if (!c.inWorld) return;
  Park(*c.object, c.id);
  c.inWorld = false;
}

void PhysicsWorld::DeleteOwnObject(ColliderEntry& c) {
  if (c.added) {
    bt_->rays.Drop(*c.object);
    bt_->world.removeCollisionObject(c.object.get());
  }
  c.added = c.inWorld = false;
}

void PhysicsWorld::PlaceOwnObject(ColliderEntry& c, const btTransform& pose, bool ridesOnBody) {
  if (stepped_) c.scenery = false;  // placed in play: it may well move again
  c.poseMoved = true;
  if (c.inWorld) DropPairs(*c.object);  // its pairs are judged again under its new flags
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
  }
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  int flags = ridesOnBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o.setCollisionFlags(flags);
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  // Triggers stay awake so that a body sleeping inside one keeps being reported; solid static
  // colliders sleep like Bullet's own static bodies, so resting bodies cost nothing.
  if (ridesOnBody) o.forceActivationState(DISABLE_DEACTIVATION);
  else o.forceActivationState(c.trigger ? ACTIVE_TAG : ISLAND_SLEEPING);
  if (c.added) {
    Unpark(o);
  } else {
    bt_->world.addCollisionObject(&o, kLiveGroup, kLiveMask);
    c.added = true;
    BoxChanged(o);
  }
  c.inWorld = true;
}

void PhysicsWorld::PlaceStatic(ColliderEntry& c) {
  const Collider& col = *c.collider;
  c.layer = ValidLayer(col.object().layer);
  c.local = ShapePose(col, c.scale);
  c.chainVersion = ChainVersion(col.transform(), nullptr);
  c.childIndex = -1;
  PlaceOwnObject(c, c.local, false);
  c.placeDirty = false;
}

// A parked body is also out of the simulation: static, so that Bullet neither moves it nor reads
// its motion, and never woken by stray activate() calls. Its settings are all applied again when
// it comes back (ApplyBodySettings, then JoinBody).
void PhysicsWorld::ParkBody(BodyEntry& e) {
  if (!e.inWorld) return;
  btRigidBody& rb = *e.rb;
  Park(rb, e.id);
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  rb.clearForces();
  rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) | btCollisionObject::CF_STATIC_OBJECT);
  rb.forceActivationState(DISABLE_SIMULATION);
  bt_->world.StopSimulating(rb);
  e.inWorld = false;
}

// Called after ApplyBodySettings, which has set the flags and activation the body needs.
void PhysicsWorld::JoinBody(BodyEntry& e) {
  btRigidBody& rb = *e.rb;
  if (!e.added) {
    bt_->world.addRigidBody(&rb, kLiveGroup, kLiveMask);
    e.added = true;
    BoxChanged(rb);
  } else {
    Unpark(rb);  // also brings its box up to date, for a new shape
  }
  e.inWorld = true;
  SimulateIfDynamic(e);
  // Adding a body resets its gravity to the world's.
  bool falls = e.useGravity && !e.kinematic;
  rb.setGravity(falls ? ToBt(gravity) : btVector3(0, 0, 0));
}

// In place: the body stays in Bullet's world; its pairs are judged again.
void PhysicsWorld::SwitchKinematic(BodyEntry& e) {
  ApplyBodySettings(e);
  if (!e.inWorld) return;
  DropPairs(*e.rb);
  FindPairs(*e.rb);
  SimulateIfDynamic(e);
}

// Bullet simulates the bodies on its list of moving ones, which it fills only when a body is
// added (kinematic ones, of zero mass, count as static and stay off it). Ours are added once and
// switched in place, so the list is kept up to date here: a body added kinematic must move once
// it is released, and a frozen one costs nothing in Bullet's loops over moving bodies.
void PhysicsWorld::SimulateIfDynamic(BodyEntry& e) {
  if (e.kinematic) bt_->world.StopSimulating(*e.rb);
  else bt_->world.Simulate(*e.rb);
}

void PhysicsWorld::RebuildBody(BodyEntry& e) {
  e.poseMoved = true;
  if (e.inWorld) DropPairs(*e.rb);  // its shape and settings may change: its pairs are judged again
  btCompoundShape& compound = *e.compound;
  while (compound.getNumChildShapes()) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  e.solids.clear();
  e.triggers.clear();
  e.layers = 0;
  const Transform& bodyT = e.body->transform();
  btTransform inverseBody = PoseOf(bodyT).inverse();
  for (auto& owned : colliders_) {
    ColliderEntry& c = *owned;
    if (!c.registered || c.body != &e || !c.shape) continue;
    const Collider& col = *c.collider;
    c.layer = ValidLayer(col.object().layer);
    c.local = inverseBody * ShapePose(col, c.scale);
    c.chainVersion = ChainVersion(col.transform(), &bodyT);
    c.placeDirty = false;
    if (c.trigger) {
      c.childIndex = -1;
      e.triggers.push_back(&c);
    } else {
      ParkOwnObject(c);
      c.childIndex = compound.getNumChildShapes();
      compound.addChildShape(c.local, c.shape.get());
      e.solids.push_back(&c);
      e.layers |= 1u << c.layer;
    }
  }
  compound.recalculateLocalAabb();
  // A body of one collider at its own origin holds that shape itself: Bullet then pairs it with
  // its simple algorithms, which allocate nothing when pairs come and go.
  auto atOrigin = [](const btTransform& t) {
    return t.getOrigin().length2() < 1e-8f && std::abs(t.getRotation().w()) > 1.f - 1e-7f;
  };
  e.usesCompound = !(e.solids.size() == 1 && atOrigin(e.solids[0]->local));
  e.rb->setCollisionShape(e.usesCompound ? static_cast<btCollisionShape*>(&compound) : e.solids[0]->shape.get());
  btRigidBody& rb = *e.rb;
  if (!e.everPlaced) {
    btTransform pose = PoseOf(bodyT);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    e.motion.pose = pose;
    e.everPlaced = true;
    e.teleport = false;
    e.chainVersion = ChainVersion(bodyT, nullptr);
    e.scale = AbsScale(bodyT);
  }
  ApplyBodySettings(e);
  JoinBody(e);
  btTransform bodyPose = e.kinematic ? e.motion.pose : rb.getWorldTransform();
  for (ColliderEntry* t : e.triggers) PlaceOwnObject(*t, bodyPose * t->local, true);
  e.dirty = false;
}

void PhysicsWorld::ApplyMass(BodyEntry& e) {
  btRigidBody& rb = *e.rb;
  if (e.kinematic) {
    rb.setMassProps(0.f, btVector3(0, 0, 0));
  } else {
    float m = std::max(e.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (!e.usesCompound) e.solids[0]->shape->calculateLocalInertia(m, inertia);
    else if (!e.solids.empty()) e.compound->calculateLocalInertia(m, inertia);
    else inertia = btVector3(m / 6.f, m / 6.f, m / 6.f);  // a 1 m cube: bodies made only of triggers
    rb.setMassProps(m, inertia);
  }
  rb.updateInertiaTensor();
}

void PhysicsWorld::ApplyBodySettings(BodyEntry& e) {
  const PhysicsBody& b = *e.body;
  btRigidBody& rb = *e.rb;
  bool kinematicChanged = e.kinematic != b.isKinematic;
  if (kinematicChanged) e.poseMoved = true;
  e.kinematic = b.isKinematic;
  e.mass = b.mass;
  e.drag = b.drag;
  e.angularDrag = b.angularDrag;
  e.useGravity = b.useGravity;
  if (kinematicChanged) {
    // Either way the body starts still: frozen where it is, or falling from rest.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    rb.setInterpolationWorldTransform(rb.getWorldTransform());
    e.motion.pose = rb.getWorldTransform();
  }
  if (e.kinematic) {
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    int state = rb.getActivationState();
    if (state == DISABLE_DEACTIVATION || state == DISABLE_SIMULATION) rb.forceActivationState(ACTIVE_TAG);
    if (kinematicChanged) rb.activate(true);
  }
  ApplyMass(e);
  rb.setDamping(1.f - std::exp(-std::max(0.f, e.drag)), 1.f - std::exp(-std::max(0.f, e.angularDrag)));
  bool falls = e.useGravity && !e.kinematic;
  if (e.useGravity) rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  else rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.setGravity(falls ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::RebuildJoint(JointEntry& j) {
  if (j.constraint) bt_->world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
  const Joint& joint = *j.joint;
  PhysicsBody* own = joint.GetComponent<PhysicsBody>();
  BodyEntry* a = own ? own->entry_.value : nullptr;
  if (!a || !a->registered) return;  // stays dirty: tried again when a body arrives
  PhysicsBody* other = joint.connectedBody.Get();
  BodyEntry* b = other ? other->entry_.value : nullptr;
  if (other && (!b || !b->registered)) return;
  const Transform& ta = own->transform();
  Vec3 pa = ta.position();
  Quat qa = ta.rotation();
  Vec3 anchor = ta.TransformPoint(joint.anchor);
  Vec3 axis = math::Length(joint.axis) > 1e-6f ? glm::normalize(joint.axis) : math::Right;
  Quat frameA = math::FromToRotation(math::Right, axis);
  Vec3 pivotA = glm::inverse(qa) * (anchor - pa);
  Vec3 pivotB = anchor;
  Quat frameB = qa * frameA;
  if (b) {
    const Transform& tb = other->transform();
    Quat qbInv = glm::inverse(tb.rotation());
    pivotB = qbInv * (anchor - tb.position());
    frameB = qbInv * frameB;
  }
  j.constraint = joint.CreateConstraint(*a->rb, b ? b->rb.get() : nullptr, pivotA, frameA, pivotB, frameB);
  if (!j.constraint) return;
  bt_->world.addConstraint(j.constraint.get(), !joint.enableCollision);
  bt_->world.KeepRoomForJoints();
  j.a = a;
  j.b = b;
  j.dirty = false;
}

void PhysicsWorld::DropJointsOf(const BodyEntry& e) {
  for (auto& j : joints_) {
    if (j->a != &e && j->b != &e) continue;
    if (j->constraint) bt_->world.removeConstraint(j->constraint.get());
    j->constraint.reset();
    j->a = j->b = nullptr;
    j->dirty = true;
  }
}

void PhysicsWorld::SortBodies() {
  sortDirty_ = false;
  for (auto& b : bodies_) {
    b->parent = b->body->transform().parent();
    b->depth = 0;
    for (const Transform* t = b->parent; t; t = t->parent()) ++b->depth;
  }
  std::sort(bodies_.begin(), bodies_.end(), [](const std::unique_ptr<BodyEntry>& x, const std::unique_ptr<BodyEntry>& y) {
    return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
  });
}

}  // namespace tl
