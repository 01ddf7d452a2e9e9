// The base of every collider: a shape on an object that bodies bump into, or, as a trigger, a
// volume that reports what is inside it. A collider belongs to the nearest enabled PhysicsBody on
// its object or above it (the body's solid colliders are its compound shape); with none it is
// static and follows its object's transform. Disabled colliders and colliders of inactive objects
// are out of the world: no contacts, no ray hits.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/NotCopied.h"

class btCollisionShape;

namespace tl {

template <class T> class TypeBuilder;
class PhysicsBody;
class PhysicsWorld;
struct ColliderEntry;

// The authored values a shape is made from; the world rebuilds a shape when they change.
struct ShapeKey {
  float v[8] = {};
  bool operator==(const ShapeKey&) const = default;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.f};  // offset of the shape in the object's local space

  Collider() = default;
  Collider(const Collider&) = default;
  ~Collider() override;
  // The fields every collider type declares first (each type's Describe calls this).
  template <class T>
  static void DescribeCollider(TypeBuilder<T>& t) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
  }

  // Switching ends the collider's present contacts at once (see PhysicsWorld.h for what that
  // reports); writing isTrigger directly has the same effect at the start of the next step.
  void SetTrigger(bool on);
  // The body this collider belongs to, or null when it is static.
  PhysicsBody* attachedBody() const;
  // Rebuild the shape before the next step or query, for edits the world cannot see (heights).
  void Refresh();

  void OnEnable() override;
  void ReserveForWake() override;  // the world's record made ahead
  void OnDisable() override;

  // --- for the physics world ---
  // A new shape at the object's world scale, centred on the shape's own origin.
  virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
  virtual ShapeKey Key() const = 0;
  // Where the shape's origin sits in the object's frame (scaled), and how it is turned.
  virtual Vec3 ShapeOffset(const Vec3& scale) const { return center * scale; }
  virtual Quat ShapeRotation() const { return math::Identity; }
  // Grounds are static whatever is above them.
  virtual bool CanMove() const { return true; }

 private:
  friend class PhysicsWorld;
  NotCopied<PhysicsWorld*> world_;
  NotCopied<ColliderEntry*> entry_;
  NotCopied<bool> spareReserved_;  // a record was made ahead for it: its first registration takes one
};

}  // namespace tl
