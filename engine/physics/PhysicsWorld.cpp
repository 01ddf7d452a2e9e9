#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsBullet.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsPoses.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RayQuery.h"

namespace tl {
namespace {

// Two shapes of compound bodies pair only when their colliders' layers touch. Bullet asks this
// through a process-wide hook; the function itself holds nothing, the matrix comes with the shape.
bool ChildShapesTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderEntry*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderEntry*>(s1->getUserPointer());
  if (!c0 || !c1 || !c0->layersTable) return true;
  return c0->layersTable->Collides(c0->layer, c1->layer);
}

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  uint32_t mask;
  bool triggers;
  std::vector<Collider*>& out;
  OverlapCollector(const btCollisionObject* p, uint32_t m, bool t, std::vector<Collider*>& o)
      : probe(p), mask(m), triggers(t), out(o) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.f) return 0;
    bool otherIs1 = w0->getCollisionObject() == probe;
    ColliderEntry* c = ColliderOf(otherIs1 ? w1->getCollisionObject() : w0->getCollisionObject(), otherIs1 ? index1 : index0);
    if (QueryAccepts(c, mask, triggers) && std::find(out.begin(), out.end(), c->collider) == out.end())
      out.push_back(c->collider);
    return 0;
  }
};

}  // namespace

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
  gCompoundChildShapePairCallback = &ChildShapesTouch;
  gCompoundCompoundChildShapePairCallback = &ChildShapesTouch;
  bt_->filter.layers = &layers_;
  bt_->world.rays = &bt_->rays;
  bt_->world.broadphase = &bt_->broadphase;
  bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  // Boxes are refreshed only where something can have moved (DynamicsWorld::updateAabbs), and
  // new pairs are looked for only round boxes that moved out of their margin: the scenery's
  // pairs with one another are never looked at again. Pairs whose boxes have parted go in the
  // step they part, as they did when every pair was looked for every step.
  bt_->world.setForceUpdateAllAabbs(false);
  bt_->broadphase.m_deferedcollide = false;
  bt_->broadphase.m_cupdates = 100;
  // With one friction direction a box landing flat starts to spin about its up axis.
  bt_->world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
  bt_->config.setPlaneConvexMultipointIterations();
  bodies_.reserve(64);
  colliders_.reserve(64);
  bt_->rayStack.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
  // The scene destroys its objects before its services, so normally nothing is left here.
  for (auto& j : joints_)
    if (j->constraint) bt_->world.removeConstraint(j->constraint.get());
  for (auto& c : colliders_) DeleteOwnObject(*c);
  for (auto& b : bodies_)
    if (b->added) {
      bt_->rays.Drop(*b->rb);
      bt_->world.removeRigidBody(b->rb.get());
    }
  contacts_.Clear();
  joints_.clear();
  colliders_.clear();
  bodies_.clear();
}

// ---------------------------------------------------------------- registration

BodyEntry* PhysicsWorld::EntryOf(const PhysicsBody& b) const { return b.entry_.value; }

namespace {

template <class Entry>
std::unique_ptr<Entry> TakeSpare(std::vector<std::unique_ptr<Entry>>& spares) {
  if (spares.empty()) return nullptr;
  std::unique_ptr<Entry> e = std::move(spares.back());
  spares.pop_back();
  return e;
}

// Before a record joins its list: a record made afresh must not take the room kept for the records
// made ahead (ReserveBody and its kin), so the list grows, doubling, when it would.
template <class T, class Spare>
void KeepRoomForSpares(std::vector<T>& list, const std::vector<Spare>& spares) {
  size_t need = list.size() + 1 + spares.size();
  if (list.capacity() < need) list.reserve(std::max(need, 2 * list.capacity()));
}

}  // namespace

std::unique_ptr<BodyEntry> PhysicsWorld::NewBodyEntry() {
  auto e = std::make_unique<BodyEntry>();
  e->compound = std::make_unique<btCompoundShape>(false, 4);  // no tree: ray casts then allocate nothing
  btRigidBody::btRigidBodyConstructionInfo info(1.f, &e->motion, e->compound.get());
  e->rb = std::make_unique<btRigidBody>(info);
  e->rb->setUserPointer(e.get());
  e->rb->setUserIndex(kBodyObject);
  // Room for the colliders of a soldier's limb or a vehicle's hull, so that attaching them later
  // grows nothing.
  e->solids.reserve(4);
  e->triggers.reserve(4);
  return e;
}

void PhysicsWorld::ReserveBody() {
  spareBodies_.push_back(NewBodyEntry());
  bodies_.reserve(bodies_.size() + spareBodies_.size());
}

void PhysicsWorld::ReserveCollider() {
  spareColliders_.push_back(std::make_unique<ColliderEntry>());
  colliders_.reserve(colliders_.size() + spareColliders_.size());
}

void PhysicsWorld::ReserveJoint() {
  spareJoints_.push_back(std::make_unique<JointEntry>());
  joints_.reserve(joints_.size() + spareJoints_.size());
}

void PhysicsWorld::Register(PhysicsBody& b) {
  BodyEntry* e = b.entry_.value;
  if (!e) {
    // Only what a record was made for takes one, so that the spares are there for the copies
    // they were made for.
    std::unique_ptr<BodyEntry> owned = b.spareReserved_.value ? TakeSpare(spareBodies_) : nullptr;
    b.spareReserved_.value = false;
    if (!owned) owned = NewBodyEntry();
    e = owned.get();
    e->body = &b;
    e->id = nextId_++;
    KeepRoomForSpares(bodies_, spareBodies_);
    bodies_.push_back(std::move(owned));
    b.entry_.value = e;
  }
  e->registered = true;
  e->dirty = true;
  e->everPlaced = false;  // start where the object is now, at rest
  for (auto& j : joints_)
    if (j->registered && !j->constraint) j->dirty = true;
  attachDirty_ = structureDirty_ = sortDirty_ = true;
}

void PhysicsWorld::Unregister(PhysicsBody& b) {
  BodyEntry* e = b.entry_.value;
  if (!e || !e->registered) return;
  e->registered = false;
  DropJointsOf(*e);
  ParkBody(*e);
  for (ColliderEntry* t : e->triggers) ParkOwnObject(*t);
  for (auto& c : colliders_)
    if (c->body == e) {
      c->body = nullptr;
      c->placeDirty = true;
    }
  e->solids.clear();
  e->triggers.clear();
  e->layers = 0;
  while (e->compound->getNumChildShapes()) e->compound->removeChildShapeByIndex(e->compound->getNumChildShapes() - 1);
  e->rb->setCollisionShape(e->compound.get());
  attachDirty_ = structureDirty_ = true;
}

void PhysicsWorld::Forget(PhysicsBody& b) {
  BodyEntry* e = b.entry_.value;
  if (!e) return;
  Unregister(b);
  if (e->added) {
    bt_->rays.Drop(*e->rb);
    bt_->world.removeRigidBody(e->rb.get());
  }
  e->added = false;
  for (auto& j : joints_) {
    if (j->a == e) j->a = nullptr;
    if (j->b == e) j->b = nullptr;
  }
  std::erase_if(bodies_, [&](const std::unique_ptr<BodyEntry>& p) { return p.get() == e; });
  b.entry_.value = nullptr;
}

void PhysicsWorld::Register(Collider& c) {
  ColliderEntry* e = c.entry_.value;
  if (!e) {
    std::unique_ptr<ColliderEntry> owned = c.spareReserved_.value ? TakeSpare(spareColliders_) : nullptr;
    c.spareReserved_.value = false;
    if (!owned) owned = std::make_unique<ColliderEntry>();
    e = owned.get();
    e->collider = &c;
    e->layersTable = &layers_;
    e->id = nextId_++;
    KeepRoomForSpares(colliders_, spareColliders_);
    colliders_.push_back(std::move(owned));
    c.entry_.value = e;
  }
  e->registered = true;
  e->placeDirty = true;
  e->body = nullptr;
  e->trigger = c.isTrigger;
  attachDirty_ = structureDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& c) {
  ColliderEntry* e = c.entry_.value;
  if (!e || !e->registered) return;
  // Out of the world first, so that whatever the exit reports do sees it gone.
  e->registered = false;
  ++e->generation;
  ParkOwnObject(*e);
  if (e->body) e->body->dirty = true;
  structureDirty_ = true;
  contacts_.Remove(*e, true);
  e->body = nullptr;
}

void PhysicsWorld::Forget(Collider& c) {
  ColliderEntry* e = c.entry_.value;
  if (!e) return;
  if (e->registered) {
    e->registered = false;
    ++e->generation;
    contacts_.Remove(*e, false);
  }
  DeleteOwnObject(*e);
  DetachShape(*e);  // a body may still hold the shape that is about to go
  structureDirty_ = true;
  std::erase_if(colliders_, [&](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
  c.entry_.value = nullptr;
}

void PhysicsWorld::TriggerSwitched(Collider& c) {
  ColliderEntry* e = c.entry_.value;
  if (!e || !e->registered || e->trigger == c.isTrigger) return;
  ++e->generation;
  e->trigger = c.isTrigger;
  e->placeDirty = true;
  if (e->body) e->body->dirty = true;
  structureDirty_ = true;
  contacts_.Remove(*e, true);
}

void PhysicsWorld::KinematicSwitched(PhysicsBody& b) {
  BodyEntry* e = b.entry_.value;
  if (stepping_ || !e || !e->registered) return;  // the next step (or the body's first one) takes it in
  Flush();
  if (!e->dirty && e->everPlaced && e->kinematic != b.isKinematic) SwitchKinematic(*e);
}

void PhysicsWorld::Refresh(Collider& c) {
  if (ColliderEntry* e = c.entry_.value) {
    e->shapeDirty = true;
    structureDirty_ = true;
  }
}

void PhysicsWorld::Register(Joint& j) {
  JointEntry* e = j.entry_.value;
  if (!e) {
    std::unique_ptr<JointEntry> owned = j.spareReserved_.value ? TakeSpare(spareJoints_) : nullptr;
    j.spareReserved_.value = false;
    if (!owned) owned = std::make_unique<JointEntry>();
    e = owned.get();
    e->joint = &j;
    KeepRoomForSpares(joints_, spareJoints_);
    joints_.push_back(std::move(owned));
    j.entry_.value = e;
  }
  e->registered = true;
  e->dirty = true;
  structureDirty_ = true;
}

void PhysicsWorld::Unregister(Joint& j) {
  JointEntry* e = j.entry_.value;
  if (!e || !e->registered) return;
  e->registered = false;
  if (e->constraint) bt_->world.removeConstraint(e->constraint.get());
  e->constraint.reset();
  e->a = e->b = nullptr;
}

void PhysicsWorld::Forget(Joint& j) {
  JointEntry* e = j.entry_.value;
  if (!e) return;
  Unregister(j);
  std::erase_if(joints_, [&](const std::unique_ptr<JointEntry>& p) { return p.get() == e; });
  j.entry_.value = nullptr;
}

// ---------------------------------------------------------------- layers and settings

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  layers_.SetCollides(a, b, !ignore);
  refilter_ = true;
}

void PhysicsWorld::Configure(const PhysicsSettings& s) {
  layers_.Reset();
  for (size_t i = 0; i < s.layerNames.size() && i < size_t(LayerMatrix::kCount); ++i)
    if (!s.layerNames[i].empty()) layers_.SetName(int(i), s.layerNames[i]);
  for (const LayerPair& p : s.ignoredPairs) layers_.SetCollides(p.a, p.b, false);
  gravity = s.gravity;
  queriesHitTriggers = s.queriesHitTriggers;
  refilter_ = true;
}

// Bullet asks the pairing rules only for boxes that overlap with no pair yet: after the matrix
// changes, every object drops its pairs so that they are asked again.
void PhysicsWorld::Refilter() {
  refilter_ = false;
  for (auto& b : bodies_)
    if (b->registered) b->dirty = true;
  for (auto& c : colliders_)
    if (c->registered) c->placeDirty = true;
  structureDirty_ = true;
}

// ---------------------------------------------------------------- the step

namespace {

// A kinematic body that Bullet holds at the pose its transform gives, and is sent nowhere else.
bool StillAtPlacement(const BodyEntry& e) {
  return e.placement == e.motion.pose && e.rb->getWorldTransform() == e.motion.pose;
}

}  // namespace

void PhysicsWorld::DetectBodyEdits(BodyEntry& e) {
  const PhysicsBody& b = *e.body;
  if (!e.everPlaced) return;  // its first rebuild takes everything from the component
  if (e.dirty) {
    // its rebuild applies the settings
  } else if (b.isKinematic != e.kinematic) {
    SwitchKinematic(e);
  } else if (b.mass != e.mass || b.drag != e.drag || b.angularDrag != e.angularDrag || b.useGravity != e.useGravity) {
    ApplyBodySettings(e);
  }
  const Transform& t = b.transform();
  if (t.parent() != e.parent) sortDirty_ = structureDirty_ = true;
  unsigned v = ChainVersion(t, nullptr);
  if (v == e.chainVersion) return;
  e.chainVersion = v;
  if (e.chain.Unchanged(t)) {
    // Written with the values it had: the pose is the placement worked out last time.
    if (!e.kinematic || e.dirty || !StillAtPlacement(e)) e.teleport = true;
    return;
  }
  e.chain.Take(t);
  e.placement = PoseOf(t);
  Vec3 s = AbsScale(t);
  if (s != e.scale) {
    e.scale = s;
    for (ColliderEntry* c : e.solids) c->shapeDirty = true;
    for (ColliderEntry* c : e.triggers) c->shapeDirty = true;
    e.dirty = structureDirty_ = true;
  } else if (e.kinematic && !e.dirty && StillAtPlacement(e)) {
    // Written with the pose it already has (an animation holding a limb still writes it every
    // frame): nothing moved, so its box and its velocity stay as they are. Kinematic bodies never
    // sleep, so placing it would wake nothing either.
    return;
  }
  e.teleport = true;
}

void PhysicsWorld::DetectColliderEdits(ColliderEntry& c) {
  Collider& col = *c.collider;
  if (col.isTrigger != c.trigger) TriggerSwitched(col);  // reports its exits now
  if (!c.registered) return;                             // ...whose handlers may switch it off
  auto replace = [&] {
    if (c.body) c.body->dirty = true;
    structureDirty_ = true;
  };
  if (ValidLayer(col.object().layer) != c.layer) c.placeDirty = true;
  if (col.Key() != c.key || col.center != c.center) c.shapeDirty = true;
  if (c.shapeDirty || c.placeDirty) return replace();
  const Transform* stop = c.body ? &c.body->body->transform() : nullptr;
  unsigned v = ChainVersion(col.transform(), stop);
  if (v == c.chainVersion) return;
  c.chainVersion = v;
  if (AbsScale(col.transform()) != c.scale) {
    c.shapeDirty = true;
    return replace();
  }
  if (!c.body) {
    c.local = ShapePose(col, c.scale);
    c.object->setWorldTransform(c.local);
    c.scenery = false;
    if (c.inWorld) {
      bt_->world.updateSingleAabb(c.object.get());  // static boxes are not refreshed by the step
      BoxChanged(*c.object);
    }
    return;
  }
  c.local = PoseOf(*stop).inverse() * ShapePose(col, c.scale);
  c.poseMoved = c.body->poseMoved = true;  // a compound's box changes with its child's place
  if (!c.trigger && c.childIndex >= 0) {
    if (!c.body->usesCompound) return replace();  // it no longer sits at the body's origin
    c.body->compound->updateChildTransform(c.childIndex, c.local, true);
    c.body->rb->activate(true);
  }
}

void PhysicsWorld::DetectEdits() {
  if (refilter_) Refilter();
  for (auto& b : bodies_)
    if (b->registered) DetectBodyEdits(*b);
  // By index: a trigger's exit reports may switch colliders on, which adds records.
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->registered) DetectColliderEdits(*colliders_[i]);
}

void PhysicsWorld::SyncBodies(float dt) {
  for (auto& owned : bodies_) {
    BodyEntry& e = *owned;
    if (!e.registered) continue;
    btRigidBody& rb = *e.rb;
    if (e.teleport || e.movePosition || e.moveRotation) e.poseMoved = true;
    if (e.teleport) {
      e.teleport = false;
      // The pose worked out when the move was found, unless a report's handler has moved the
      // object again since.
      const Transform& t = e.body->transform();
      btTransform pose = ChainVersion(t, nullptr) == e.chainVersion ? e.placement : PoseOf(t);
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      e.motion.pose = pose;
      rb.activate(true);
    }
    if (e.movePosition || e.moveRotation) {
      btTransform target = e.kinematic ? e.motion.pose : rb.getWorldTransform();
      if (e.movePosition) target.setOrigin(ToBt(e.targetPosition));
      if (e.moveRotation) target.setRotation(ToBt(e.targetRotation));
      if (e.kinematic) {
        e.motion.pose = target;
        e.movedKinematic = true;  // Bullet gives it the velocity of the move: it pushes
      } else if (dt > 0.f) {
        Drive(e, target, dt);
      } else {
        e.motion.pose = target;
        rb.setWorldTransform(target);
        rb.setInterpolationWorldTransform(target);
        rb.activate(true);
      }
      e.movePosition = e.moveRotation = false;
    }
    e.preStepVelocity = FromBt(rb.getLinearVelocity());
  }
}

namespace {

// The part of a velocity across the way up (all of it when there is no way up).
btVector3 Across(const btVector3& v, const btVector3& up) { return v - up * up.dot(v); }

}  // namespace

// A dynamic body moved by MovePosition is not placed at the target across gravity, which would
// put it inside whatever stands there and break its resting contacts every step (the hull sank
// and its heading wandered): for the step it is lent the velocity that takes it there, on top of
// its own, so the solver stops it at walls, slides it along them and pushes what it drives into.
// After the step the loan is taken back (GiveBackHeldMotion): the body has its own velocity
// across gravity again as forces and drag left it, so the solver's push on a driven body lasts
// one step, as the move does. Along gravity, where its fall and what it stands on take it
// anyway, and for MoveRotation, it is placed as before; contacts may tilt it in the step but not
// turn it about the vertical, which is the move's.
void PhysicsWorld::Drive(BodyEntry& e, const btTransform& target, float dt) {
  btRigidBody& rb = *e.rb;
  float pull = gravity.x * gravity.x + gravity.y * gravity.y + gravity.z * gravity.z;
  e.driveUp = e.useGravity && pull > 1e-12f ? -ToBt(gravity) / std::sqrt(pull) : btVector3(0, 0, 0);
  btTransform pose = rb.getWorldTransform();
  btVector3 across = Across(target.getOrigin() - pose.getOrigin(), e.driveUp);
  pose.setOrigin(target.getOrigin() - across);
  pose.setRotation(target.getRotation());
  rb.setWorldTransform(pose);
  rb.setInterpolationWorldTransform(pose);
  e.motion.pose = pose;
  if (e.movePosition) {
    // Bullet's drag takes its share of the velocity before moving the body: the move is lent
    // that much more, so that it arrives where it was sent.
    float kept = std::pow(1.f - rb.getLinearDamping(), dt);
    btVector3 v = rb.getLinearVelocity();
    btVector3 own = Across(v, e.driveUp);
    e.heldVelocity = (own + Across(rb.getTotalForce(), e.driveUp) * (rb.getInvMass() * dt)) * kept;
    rb.setLinearVelocity(SlideAlongBlockers(e, across / (dt * kept) + own) + (v - own));
    e.drivenLinear = true;
  }
  if (e.moveRotation) {
    // Tracks hold a hull's heading: a corner clipped at speed stops or deflects the body but
    // does not swing it round. Bullet's factor works per world axis, exact for gravity along one.
    btVector3 up = e.driveUp.isZero() ? btVector3(1, 1, 1) : e.driveUp.absolute();
    rb.setAngularFactor(btVector3(1, 1, 1) - up);
    e.drivenAngular = true;
  }
  rb.activate(true);
}

// What is left of a drive's velocity once the parts of it into the walls the body already
// touches are taken away. Without this the body would be driven into a wall anew each step and
// the solver's push back, several times the body's weight, would creep it up the wall. Only
// walls that do not give way count (static colliders, kinematic bodies); dynamic ones are pushed
// by the solver. Ground it can stand on is left to the solver too, which lifts the body up slopes;
// walls block only across gravity, so the body slides round them at its height.
btVector3 PhysicsWorld::SlideAlongBlockers(const BodyEntry& e, btVector3 velocity) {
  btCollisionDispatcher& d = bt_->dispatcher;
  const btVector3& up = e.driveUp;
  for (int pass = 0; pass < 4; ++pass) {  // a second wall may turn the slide back into the first
    bool blocked = false;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
      btPersistentManifold* m = d.getManifoldByIndexInternal(i);
      bool first = m->getBody0() == e.rb.get();
      if (!first && m->getBody1() != e.rb.get()) continue;
      const btCollisionObject* other = first ? m->getBody1() : m->getBody0();
      if (!other->hasContactResponse() || !(other->isStaticObject() || other->isKinematicObject())) continue;
      for (int k = 0; k < m->getNumContacts(); ++k) {
        btVector3 out = m->getContactPoint(k).m_normalWorldOnB * (first ? 1.f : -1.f);  // from the wall to the body
        if (!up.isZero()) {
          if (out.dot(up) > 0.7f) continue;  // ground to stand on
          out = Across(out, up);
          if (out.length2() < 1e-8f) continue;
          out.normalize();
        }
        float into = velocity.dot(out);
        if (into < 0.f) {
          velocity -= out * into;
          blocked = true;
        }
      }
    }
    if (!blocked) return velocity;
  }
  return btVector3(0, 0, 0);  // wedged in a corner
}

void PhysicsWorld::GiveBackHeldMotion() {
  for (auto& owned : bodies_) {
    BodyEntry& e = *owned;
    if (!e.drivenLinear && !e.drivenAngular) continue;
    btRigidBody& rb = *e.rb;
    if (e.drivenLinear) {
      btVector3 v = rb.getLinearVelocity();
      rb.setLinearVelocity(e.heldVelocity + (v - Across(v, e.driveUp)));
    }
    if (e.drivenAngular) rb.setAngularFactor(1.f);
    e.drivenLinear = e.drivenAngular = false;
  }
}

void PhysicsWorld::PlaceRidingTriggers() {
  for (auto& b : bodies_) {
    if (!b->registered || b->triggers.empty()) continue;
    btTransform pose = b->kinematic ? b->motion.pose : b->rb->getWorldTransform();
    for (ColliderEntry* t : b->triggers)
      if (t->inWorld) t->object->setWorldTransform(pose * t->local);
  }
}

void PhysicsWorld::WriteBack() {
  for (auto& owned : bodies_) {  // parents first: a child's world pose is then final
    BodyEntry& e = *owned;
    if (!e.registered) continue;
    bool moved = e.kinematic ? e.movedKinematic : e.rb->isActive();
    e.movedKinematic = false;
    e.poseMoved = false;
    for (ColliderEntry* t : e.triggers) t->poseMoved = false;
    if (!moved) continue;
    const btTransform& pose = e.rb->getWorldTransform();
    Transform& t = e.body->transform();
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(FromBt(pose.getRotation()));
  }
  for (auto& b : bodies_)
    if (b->registered) b->chainVersion = ChainVersion(b->body->transform(), nullptr);
}

void PhysicsWorld::GatherContacts() {
  contacts_.BeginStep();
  btCollisionDispatcher& d = bt_->dispatcher;
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    int best = 0;
    bool pushed = false;
    for (int k = 0; k < points; ++k) {
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
      pushed = pushed || m->getContactPoint(k).getAppliedImpulse() > 0.f;
    }
    const btManifoldPoint& pt = m->getContactPoint(best);
    // Contact points are found at the poses the step starts from, a little ahead of the touch:
    // a pair that the solver had to push apart in this step touched in it, however near it was.
    float distance = pushed ? std::min(pt.getDistance(), 0.f) : pt.getDistance();
    ColliderEntry* a = ColliderOf(m->getBody0(), pt.m_index0);
    ColliderEntry* b = ColliderOf(m->getBody1(), pt.m_index1);
    if (!a || !b || !a->registered || !b->registered || (!a->body && !b->body)) continue;
    Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    contacts_.Add(a, b, a->trigger || b->trigger, distance, point, FromBt(pt.m_normalWorldOnB));
  }
  contacts_.EndStep();
}

void PhysicsWorld::PhysicsStep(Scene&, float dt) {
  if (gravity != appliedGravity_) {
    appliedGravity_ = gravity;
    bt_->world.setGravity(ToBt(gravity));
  }
  DetectEdits();
  Flush();
  SyncBodies(dt);
  PlaceRidingTriggers();
  stepping_ = true;
  bt_->world.stepSimulation(dt, 0, dt);
  stepping_ = false;
  stepped_ = true;
  GiveBackHeldMotion();
  TidyRayTrees();
  WriteBack();
  GatherContacts();
}

// The boxes the step worked out again are in the ray trees already (DynamicsWorld::updateAabbs).
void PhysicsWorld::TidyRayTrees() { bt_->rays.Tidy(); }

// A box that changes between steps reaches the ray trees at once.
void PhysicsWorld::BoxChanged(const btCollisionObject& o) { bt_->rays.Take(o); }

// ---------------------------------------------------------------- queries

int PhysicsWorld::BulletObjectCount() const { return bt_->world.getNumCollisionObjects(); }

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           RaycastHit& hit, QueryTriggers triggers) {
  Flush();
  float len = math::Length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.f)) return false;
  maxDistance = std::min(maxDistance, 1e6f);
  Vec3 dir = direction / len;
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  bool withTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseWorldDefault && queriesHitTriggers);
  RayQuery ray(from, to, mask.value, withTriggers);
  ray.Trace(bt_->rays, bt_->rayStack);
  if (!ray.best) return false;
  hit.collider = ray.best->collider;
  hit.object = &hit.collider->object();
  hit.body = ray.best->body ? ray.best->body->body : nullptr;
  hit.distance = ray.fraction * maxDistance;
  hit.point = origin + dir * hit.distance;
  hit.normal = math::Normalized(FromBt(ray.normal));
  return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  RaycastHit ignored;
  return Raycast(origin, direction, maxDistance, mask, ignored, triggers);
}

int PhysicsWorld::OverlapSphere(const Vec3& centre, float radius, LayerMask mask, std::vector<Collider*>& out,
                                QueryTriggers triggers) {
  Flush();
  out.clear();
  if (!(radius > 0.f)) return 0;
  bool withTriggers = triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseWorldDefault && queriesHitTriggers);
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  btVector3 lo = ToBt(centre - Vec3(radius)), hi = ToBt(centre + Vec3(radius));
  OverlapCollector collect(&probe, mask.value, withTriggers, out);
  const btCollisionObjectArray& objects = bt_->world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    btCollisionObject* o = objects[i];
    if (!ObjectMayAccept(o, mask.value, withTriggers)) continue;
    btVector3 omin, omax;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), omin, omax);
    if (!TestAabbAgainstAabb2(lo, hi, omin, omax)) continue;
    bt_->world.contactPairTest(&probe, o, collect);
  }
  return int(out.size());
}

}  // namespace tl
