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
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/RayQuery.h"

namespace tl {
namespace {

int ValidLayer(int layer) { return LayerMatrix::Valid(layer) ? layer : 0; }

Vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Sum of the versions of t and its parents up to, not including, `stop`. Any write to a
// transform of the chain (or a re-parenting) makes it grow.
unsigned ChainVersion(const Transform& t, const Transform* stop) {
  unsigned v = 0;
  for (const Transform* p = &t; p && p != stop; p = p->parent()) v += p->version();
  return v;
}

// The world pose of a collider's shape: its object's pose with the shape's offset and turn.
btTransform ShapePose(const Collider& c, const Vec3& scale) {
  const Transform& t = c.transform();
  Quat r = t.rotation();
  return ToBt(t.position() + r * c.ShapeOffset(scale), glm::normalize(r * c.ShapeRotation()));
}

btTransform PoseOf(const Transform& t) { return ToBt(t.position(), t.rotation()); }

// Two shapes of compound bodies pair only when their colliders' layers touch. Bullet asks this
// through a process-wide hook; the function itself holds nothing, the matrix comes with the shape.
bool ChildShapesTouch(const btCollisionShape* s0, const btCollisionShape* s1) {
  auto* c0 = static_cast<const ColliderEntry*>(s0->getUserPointer());
  auto* c1 = static_cast<const ColliderEntry*>(s1->getUserPointer());
  if (!c0 || !c1 || !c0->layersTable) return true;
  return c0->layersTable->Collides(c0->layer, c1->layer);
}

// What the pairing rules need to know of one Bullet object.
struct Side {
  const BodyEntry* body = nullptr;
  uint32_t layers = 0;
  bool trigger = false;
  bool dynamic = false;
};

Side SideOf(const btCollisionObject* o) {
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

// The pairing rules of PhysicsWorld.h, asked by Bullet when two objects' boxes first overlap.
struct PairFilter : btOverlapFilterCallback {
  const LayerMatrix* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    Side a = SideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    Side b = SideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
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

PhysicsWorld::PhysicsWorld() : bt_(std::make_unique<Bullet>()) {
  gCompoundChildShapePairCallback = &ChildShapesTouch;
  gCompoundCompoundChildShapePairCallback = &ChildShapesTouch;
  bt_->filter.layers = &layers_;
  bt_->world.getPairCache()->setOverlapFilterCallback(&bt_->filter);
  bt_->world.setForceUpdateAllAabbs(false);  // static colliders are updated when they move
  // New pairs are found once per step from the trees' persistent stacks, not for each moved box
  // with a stack allocated on the spot.
  bt_->broadphase.m_deferedcollide = true;
  // With one friction direction a box landing flat starts to spin about its up axis.
  bt_->world.getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
  bodies_.reserve(64);
  colliders_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // The scene destroys its objects before its services, so normally nothing is left here.
  for (auto& j : joints_)
    if (j->constraint) bt_->world.removeConstraint(j->constraint.get());
  for (auto& c : colliders_)
    if (c->inWorld) bt_->world.removeCollisionObject(c->object.get());
  for (auto& b : bodies_)
    if (b->inWorld) bt_->world.removeRigidBody(b->rb.get());
  contacts_.Clear();
  joints_.clear();
  colliders_.clear();
  bodies_.clear();
}

// ---------------------------------------------------------------- registration

BodyEntry* PhysicsWorld::EntryOf(const PhysicsBody& b) const { return b.entry_.value; }

void PhysicsWorld::Register(PhysicsBody& b) {
  BodyEntry* e = b.entry_.value;
  if (!e) {
    auto owned = std::make_unique<BodyEntry>();
    e = owned.get();
    e->body = &b;
    e->id = nextId_++;
    e->compound = std::make_unique<btCompoundShape>(false, 4);  // no tree: ray casts then allocate nothing
    btRigidBody::btRigidBodyConstructionInfo info(1.f, &e->motion, e->compound.get());
    e->rb = std::make_unique<btRigidBody>(info);
    e->rb->setUserPointer(e);
    e->rb->setUserIndex(kBodyObject);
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
  RemoveBodyFromWorld(*e);
  for (ColliderEntry* t : e->triggers) RemoveOwnObject(*t);
  for (auto& c : colliders_)
    if (c->body == e) {
      c->body = nullptr;
      c->placeDirty = true;
    }
  e->solids.clear();
  e->triggers.clear();
  while (e->compound->getNumChildShapes()) e->compound->removeChildShapeByIndex(e->compound->getNumChildShapes() - 1);
  attachDirty_ = structureDirty_ = true;
}

void PhysicsWorld::Forget(PhysicsBody& b) {
  BodyEntry* e = b.entry_.value;
  if (!e) return;
  Unregister(b);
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
    auto owned = std::make_unique<ColliderEntry>();
    e = owned.get();
    e->collider = &c;
    e->layersTable = &layers_;
    e->id = nextId_++;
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
  RemoveOwnObject(*e);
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
    RemoveOwnObject(*e);
  }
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

void PhysicsWorld::Refresh(Collider& c) {
  if (ColliderEntry* e = c.entry_.value) {
    e->shapeDirty = true;
    structureDirty_ = true;
  }
}

void PhysicsWorld::Register(Joint& j) {
  JointEntry* e = j.entry_.value;
  if (!e) {
    auto owned = std::make_unique<JointEntry>();
    e = owned.get();
    e->joint = &j;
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

// Bullet asks the pairing rules only when two boxes start to overlap: after the matrix changes,
// every object is put back so that its pairs are asked again.
void PhysicsWorld::Refilter() {
  refilter_ = false;
  for (auto& b : bodies_)
    if (b->registered) b->dirty = true;
  for (auto& c : colliders_)
    if (c->registered) c->placeDirty = true;
  structureDirty_ = true;
}

// ---------------------------------------------------------------- building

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
    if (!body) RemoveOwnObject(*c);  // riding triggers become static ones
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
  // Nothing may keep pointing at the old shape.
  RemoveOwnObject(c);
  DetachShape(c);
  Collider& col = *c.collider;
  c.scale = AbsScale(col.transform());
  c.key = col.Key();
  c.center = col.center;
  c.shape = col.CreateShape(c.scale);
  c.shape->setUserPointer(&c);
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

void PhysicsWorld::RemoveOwnObject(ColliderEntry& c) {
  if (!c.inWorld) return;
  bt_->world.removeCollisionObject(c.object.get());
  c.inWorld = false;
}

void PhysicsWorld::PlaceOwnObject(ColliderEntry& c, const btTransform& pose, bool ridesOnBody) {
  RemoveOwnObject(c);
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
  bt_->world.addCollisionObject(&o, 1, -1);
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

void PhysicsWorld::RemoveBodyFromWorld(BodyEntry& e) {
  if (!e.inWorld) return;
  bt_->world.removeRigidBody(e.rb.get());
  e.inWorld = false;
}

void PhysicsWorld::AddBodyToWorld(BodyEntry& e) {
  bt_->world.addRigidBody(e.rb.get(), 1, -1);
  e.inWorld = true;
  // Adding a body resets its gravity to the world's.
  bool falls = e.useGravity && !e.kinematic;
  e.rb->setGravity(falls ? ToBt(gravity) : btVector3(0, 0, 0));
}

void PhysicsWorld::RebuildBody(BodyEntry& e) {
  RemoveBodyFromWorld(e);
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
      RemoveOwnObject(c);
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
  AddBodyToWorld(e);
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
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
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

// ---------------------------------------------------------------- the step

void PhysicsWorld::DetectBodyEdits(BodyEntry& e) {
  const PhysicsBody& b = *e.body;
  if (!e.everPlaced) return;  // its first rebuild takes everything from the component
  if (e.dirty) {
    // its rebuild applies the settings
  } else if (b.isKinematic != e.kinematic) {
    ApplyBodySettings(e);
    RemoveBodyFromWorld(e);  // put back so that its pairs are judged again
    AddBodyToWorld(e);
  } else if (b.mass != e.mass || b.drag != e.drag || b.angularDrag != e.angularDrag || b.useGravity != e.useGravity) {
    ApplyBodySettings(e);
  }
  const Transform& t = b.transform();
  if (t.parent() != e.parent) sortDirty_ = structureDirty_ = true;
  unsigned v = ChainVersion(t, nullptr);
  if (v == e.chainVersion) return;
  e.chainVersion = v;
  e.teleport = true;
  Vec3 s = AbsScale(t);
  if (s != e.scale) {
    e.scale = s;
    for (ColliderEntry* c : e.solids) c->shapeDirty = true;
    for (ColliderEntry* c : e.triggers) c->shapeDirty = true;
    e.dirty = structureDirty_ = true;
  }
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
    bt_->world.updateSingleAabb(c.object.get());
    return;
  }
  c.local = PoseOf(*stop).inverse() * ShapePose(col, c.scale);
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

void PhysicsWorld::SyncBodies() {
  for (auto& owned : bodies_) {
    BodyEntry& e = *owned;
    if (!e.registered) continue;
    btRigidBody& rb = *e.rb;
    if (e.teleport) {
      e.teleport = false;
      btTransform pose = PoseOf(e.body->transform());
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      e.motion.pose = pose;
      rb.activate(true);
    }
    if (e.movePosition || e.moveRotation) {
      btTransform target = e.kinematic ? e.motion.pose : rb.getWorldTransform();
      if (e.movePosition) target.setOrigin(ToBt(e.targetPosition));
      if (e.moveRotation) target.setRotation(ToBt(e.targetRotation));
      e.movePosition = e.moveRotation = false;
      e.motion.pose = target;
      if (e.kinematic) {
        e.movedKinematic = true;  // Bullet gives it the velocity of the move: it pushes
      } else {
        rb.setWorldTransform(target);
        rb.setInterpolationWorldTransform(target);
        rb.activate(true);
      }
    }
    e.preStepVelocity = FromBt(rb.getLinearVelocity());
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
    for (int k = 1; k < points; ++k)
      if (m->getContactPoint(k).getDistance() < m->getContactPoint(best).getDistance()) best = k;
    const btManifoldPoint& pt = m->getContactPoint(best);
    ColliderEntry* a = ColliderOf(m->getBody0(), pt.m_index0);
    ColliderEntry* b = ColliderOf(m->getBody1(), pt.m_index1);
    if (!a || !b || !a->registered || !b->registered || (!a->body && !b->body)) continue;
    Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
    contacts_.Add(a, b, a->trigger || b->trigger, pt.getDistance(), point, FromBt(pt.m_normalWorldOnB));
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
  SyncBodies();
  PlaceRidingTriggers();
  stepping_ = true;
  bt_->world.stepSimulation(dt, 0, dt);
  stepping_ = false;
  WriteBack();
  GatherContacts();
}

// ---------------------------------------------------------------- queries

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
  bt_->broadphase.rayTest(from, to, ray);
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
