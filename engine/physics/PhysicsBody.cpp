/*
 * Forwards a body's forces, velocities and pose to the Bullet body in its world entry. Reads and
 * pushes first go through Ready and fall back to zero, to the transform or to doing nothing when
 * it gives null. MovePosition and MoveRotation differ: they only leave a target in the entry. A
 * kinematic body ignores forces and velocity changes.
 */
#include "engine/physics/PhysicsBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

void PhysicsBody::Describe(TypeBuilder<PhysicsBody>& t) {
  t.Field("mass", &PhysicsBody::mass);
  t.Field("drag", &PhysicsBody::drag);
  t.Field("angularDrag", &PhysicsBody::angularDrag);
  t.Field("useGravity", &PhysicsBody::useGravity);
  t.Field("isKinematic", &PhysicsBody::isKinematic);
  t.Op("WakeUp", &PhysicsBody::WakeUp);
}

std::string PhysicsBody::ValidateAuthoring() const {
  // Written as a negation so that NaN is refused too.
  if (!(mass > 0)) return "mass: a body needs a positive mass";
  if (drag < 0 || angularDrag < 0) return "drag: must not be negative";
  return {};
}

PhysicsBody::~PhysicsBody() {
  if (world_.value) world_.value->Forget(*this);
}

void PhysicsBody::ReserveForWake() {
  // One record per body is enough, however often this is called.
  if (spareReserved_.value) return;
  if (auto* world = scene().Get<PhysicsWorld>()) {
    world->ReserveBody();
    spareReserved_.value = true;
  }
}

void PhysicsBody::OnEnable() {
  world_.value = scene().Get<PhysicsWorld>();
  if (world_.value) world_.value->Register(*this);
}

void PhysicsBody::OnDisable() {
  if (world_.value) world_.value->Unregister(*this);
}

BodyEntry* PhysicsBody::Ready() const { return world_.value ? world_.value->Ready(entry_.value) : nullptr; }

void PhysicsBody::SetKinematic(bool on) {
  isKinematic = on;
  // Now, not at the next step: a jolt given right after a release must meet a body with mass.
  if (world_.value) world_.value->KinematicSwitched(*this);
}

// Outside the world the transform moves at once. Inside it only the target is stored, so a second
// call before it is used replaces the first.
void PhysicsBody::MovePosition(const Vec3& p) {
  BodyEntry* e = entry_.value;
  if (!world_.value || !e || !e->registered) return transform().SetPosition(p);
  e->movePosition = true;
  e->targetPosition = p;
}

void PhysicsBody::MoveRotation(const Quat& q) {
  BodyEntry* e = entry_.value;
  if (!world_.value || !e || !e->registered) return transform().SetRotation(q);
  e->moveRotation = true;
  // Normalized because a quaternion that is not of unit length is no pure rotation.
  e->targetRotation = glm::normalize(q);
}

void PhysicsBody::AddForce(const Vec3& f, ForceMode mode) {
  BodyEntry* e = Ready();
  if (!e || isKinematic) return;
  btRigidBody& rb = *e->rb;
  // Bullet does not move a sleeping body, so it is woken before the push.
  rb.activate(true);
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(ToBt(f)); break;
    // Bullet divides the force by the mass, so multiplying first cancels it: an acceleration of 2
    // on a mass of 80 is a force of 160.
    case ForceMode::Acceleration: rb.applyCentralForce(ToBt(f * mass)); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(ToBt(f)); break;
    // Added straight to the velocity, so the mass plays no part.
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + ToBt(f)); break;
  }
}

void PhysicsBody::AddTorque(const Vec3& t, ForceMode mode) {
  BodyEntry* e = Ready();
  if (!e || isKinematic) return;
  btRigidBody& rb = *e->rb;
  rb.activate(true);
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(ToBt(t)); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + ToBt(t)); break;
    case ForceMode::Acceleration: {
      // torque = I * alpha, with the inertia turned into world axes
      const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
      // The inertia is stored along the body's own axes, so the vector is turned into them, scaled
      // per axis and turned back. For an unrotated body with inertia (1, 2, 3), an acceleration of
      // (0, 4, 0) needs a torque of (0, 8, 0).
      btVector3 local = basis.transpose() * ToBt(t);
      btVector3 inertia = rb.getLocalInertia();
      rb.applyTorque(basis * (local * inertia));
      break;
    }
  }
}

Vec3 PhysicsBody::velocity() const {
  BodyEntry* e = Ready();
  return e ? FromBt(e->rb->getLinearVelocity()) : Vec3(0.f);
}

void PhysicsBody::SetVelocity(const Vec3& v) {
  // The wake-up matters here too: a sleeping body would keep the new velocity without moving.
  if (BodyEntry* e = Ready(); e && !isKinematic) {
    e->rb->setLinearVelocity(ToBt(v));
    e->rb->activate(true);
  }
}

Vec3 PhysicsBody::angularVelocity() const {
  BodyEntry* e = Ready();
  return e ? FromBt(e->rb->getAngularVelocity()) : Vec3(0.f);
}

void PhysicsBody::SetAngularVelocity(const Vec3& w) {
  if (BodyEntry* e = Ready(); e && !isKinematic) {
    e->rb->setAngularVelocity(ToBt(w));
    e->rb->activate(true);
  }
}

Vec3 PhysicsBody::position() const {
  BodyEntry* e = Ready();
  return e ? FromBt(e->rb->getWorldTransform().getOrigin()) : transform().position();
}

// Gives the target of a waiting MovePosition, so that several moves in one step can build on each
// other; position() still reports where the body is now.
Vec3 PhysicsBody::PendingPosition() const {
  BodyEntry* e = entry_.value;
  if (world_.value && e && e->registered && e->movePosition) return e->targetPosition;
  return position();
}

Quat PhysicsBody::rotation() const {
  BodyEntry* e = Ready();
  return e ? FromBt(e->rb->getWorldTransform().getRotation()) : transform().rotation();
}

bool PhysicsBody::IsSleeping() const {
  BodyEntry* e = Ready();
  // A kinematic body never counts as sleeping, whatever Bullet's activation state says, and
  // neither does one without an entry.
  return e && !e->kinematic && !e->rb->isActive();
}

void PhysicsBody::WakeUp() {
  if (BodyEntry* e = Ready()) e->rb->activate(true);
}

}  // namespace tl
