// The physics world's records of the bodies, colliders and joints it simulates, with the Bullet
// objects made for them. A record lives as long as its component and is kept while the component
// is disabled, and so are its Bullet objects, parked in the world (see kParkedGroup): switching a
// collider or a pooled object off and on makes nothing anew, in Bullet's broadphase either.
// Internal to engine/physics.
#pragma once
#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btMotionState.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/ChainSnapshot.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayTrees.h"

namespace tl {

class PhysicsBody;
class Joint;
class LayerMatrix;
class Transform;
struct ColliderEntry;

// Bullet objects carry a pointer to their record; the user index says which kind it is.
enum : int { kBodyObject = 1, kColliderObject = 2 };

// The collision filter of a Bullet object that takes part, and of one that is parked: a parked
// object stays in Bullet's world (its broadphase proxy and tree nodes are kept for when it comes
// back) but pairs with nothing and is skipped by every query.
enum : int { kLiveGroup = 1, kLiveMask = -1, kParkedGroup = 0 };

// Kinematic bodies read their target from here at the start of a step.
struct BodyMotion : btMotionState {
  btTransform pose = btTransform::getIdentity();
  void getWorldTransform(btTransform& t) const override { t = pose; }
  void setWorldTransform(const btTransform& t) override { pose = t; }
};

struct BodyEntry {
  PhysicsBody* body = nullptr;
  uint32_t id = 0;
  bool registered = false;
  bool dirty = true;    // compound, mass or membership must be rebuilt before the next step
  bool inWorld = false;  // the Bullet body takes part (else it is parked, or not yet added)
  bool added = false;    // Bullet's world holds the body, live or parked, until the component goes
  bool everPlaced = false;  // the Bullet body has been given its object's pose once
  BodyMotion motion;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  bool usesCompound = true;              // else the rigid body holds its one solid's shape
  std::vector<ColliderEntry*> solids;    // compound children, in child order
  std::vector<ColliderEntry*> triggers;  // trigger colliders that ride on the body
  uint32_t layers = 0;                   // the layers of the solid colliders

  // What the world last applied from the component.
  float mass = -1.f, drag = -1.f, angularDrag = -1.f;
  bool useGravity = true, kinematic = false;

  unsigned chainVersion = ~0u;  // sum of transform versions up the chain, as last seen
  Transform* parent = nullptr;
  int depth = 0;
  Vec3 scale{1.f};
  bool teleport = false;        // a behaviour moved the transform since the last step
  btTransform placement = btTransform::getIdentity();  // where the transform then put it
  ChainSnapshot chain;  // the local poses up the chain when the placement was worked out
  // Its pose may have changed since the last step (placed, moved, rebuilt): the step works its
  // box and a kinematic body's velocity out again; a kinematic body at rest keeps both.
  bool poseMoved = true;
  bool movePosition = false, moveRotation = false, movedKinematic = false;
  Vec3 targetPosition{0.f};
  Quat targetRotation{1, 0, 0, 0};
  Vec3 preStepVelocity{0.f};
  // A dynamic body moved by MovePosition travels there in the step with the velocity of the
  // move lent on top of its own (PhysicsWorld::Drive); after the step it has its own back, as
  // forces and drag leave it. One moved by MoveRotation is not turned by contacts in the step.
  bool drivenLinear = false, drivenAngular = false;
  btVector3 driveUp{0, 0, 0};  // the way up for this drive; zero when nothing pulls the body
  btVector3 heldVelocity{0, 0, 0};
  RayLeaf rayLeaf;  // where ray casts find the body
};

struct ColliderEntry {
  Collider* collider = nullptr;
  const LayerMatrix* layersTable = nullptr;  // for the per-shape pairing test
  uint32_t id = 0;
  uint32_t generation = 0;  // grows whenever the collider's contacts are ended early
  bool registered = false;
  bool shapeDirty = true;
  bool placeDirty = true;   // its own Bullet object must be (re)placed
  bool inWorld = false;     // its own Bullet object takes part (else it is parked, or not yet added)
  bool added = false;       // Bullet's world holds its own object, live or parked
  // A static collider placed before the world's first step and never moved since: the scenery.
  // Its box is never refreshed, so the broadphase moves it to its tree of resting boxes, which
  // the moving boxes are tested against but which is never tested against itself.
  bool scenery = true;
  BodyEntry* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static and trigger colliders only
  btTransform local = btTransform::getIdentity();  // in the body's frame, or the world for static ones
  int childIndex = -1;
  ShapeKey key;
  Vec3 scale{1.f};
  Vec3 center{0.f};
  int layer = 0;
  bool trigger = false;
  unsigned chainVersion = ~0u;
  bool poseMoved = true;  // a trigger riding on a body: its place on the body changed since the last step
  RayLeaf rayLeaf;        // where ray casts find its own object
};

struct JointEntry {
  Joint* joint = nullptr;
  bool registered = false;
  bool dirty = true;
  BodyEntry* a = nullptr;
  BodyEntry* b = nullptr;
  std::unique_ptr<btTypedConstraint> constraint;
};

// The collider of a Bullet object; for a body, the compound child `index` (any index will do
// for a body of one collider).
inline ColliderEntry* ColliderOf(const btCollisionObject* o, int index) {
  if (o->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyObject) return nullptr;
  auto* e = static_cast<BodyEntry*>(o->getUserPointer());
  if (index >= 0 && size_t(index) < e->solids.size()) return e->solids[size_t(index)];
  return e->solids.size() == 1 ? e->solids[0] : nullptr;
}

// Whether a query with this layer mask and trigger choice takes the collider.
inline bool QueryAccepts(const ColliderEntry* c, uint32_t mask, bool triggers) {
  return c && c->registered && (mask >> c->layer & 1u) && (triggers || !c->trigger);
}

// Whether any collider of the Bullet object may pass the query (bodies: any of their layers).
// Parked objects pass none.
inline bool ObjectMayAccept(const btCollisionObject* o, uint32_t mask, bool triggers) {
  const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
  if (!proxy || proxy->m_collisionFilterGroup == kParkedGroup) return false;
  if (o->getUserIndex() == kBodyObject) return (static_cast<const BodyEntry*>(o->getUserPointer())->layers & mask) != 0;
  if (o->getUserIndex() == kColliderObject) return QueryAccepts(static_cast<const ColliderEntry*>(o->getUserPointer()), mask, triggers);
  return false;
}

}  // namespace tl
