// The base of the joints that hold ragdoll limbs together: it links the body on its own object to
// `connectedBody` (or to a fixed point in the world when that is empty) at `anchor`, a point in
// the object's local space. The link is made from the poses the two bodies have when the joint
// first finds both in the world, so author limbs in their rest pose.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/NotCopied.h"
#include "engine/physics/PhysicsBody.h"

class btRigidBody;
class btTypedConstraint;

namespace tl {

template <class T> class TypeBuilder;
class PhysicsWorld;
struct JointEntry;

class Joint : public Component {
 public:
  Ref<PhysicsBody> connectedBody;
  Vec3 anchor{0.f};
  Vec3 axis{1.f, 0.f, 0.f};     // local; the hinge's axis or the cone-twist's twist axis
  bool enableCollision = false;  // whether the two linked bodies still collide with each other

  Joint() = default;
  Joint(const Joint&) = default;
  ~Joint() override;
  // The fields every joint type declares first (each type's Describe calls this).
  template <class T>
  static void DescribeJoint(TypeBuilder<T>& t) {
    t.Field("connectedBody", &Joint::connectedBody);
    t.Field("anchor", &Joint::anchor);
    t.Field("axis", &Joint::axis);
    t.Field("enableCollision", &Joint::enableCollision);
  }
  std::string ValidateAuthoring() const override;

  void OnEnable() override;
  void ReserveForWake() override;  // the world's record made ahead
  void OnDisable() override;

  // --- for the physics world ---
  // frameA/frameB: the joint's frame (x along `axis`) in each body's frame; b is null for the world.
  virtual std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody* b, const Vec3& pivotA,
                                                              const Quat& frameA, const Vec3& pivotB,
                                                              const Quat& frameB) const = 0;

 private:
  friend class PhysicsWorld;
  NotCopied<PhysicsWorld*> world_;
  NotCopied<JointEntry*> entry_;
  NotCopied<bool> spareReserved_;  // a record was made ahead for it: its first registration takes one
};

}  // namespace tl
