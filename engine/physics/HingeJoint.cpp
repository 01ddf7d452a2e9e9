/*
 * Builds a Bullet hinge from the joint's frames, whose x axis is the hinge axis. Each frame is
 * turned to suit Bullet's own choice of axis, and limits are applied only when asked for.
 */
#include "engine/physics/HingeJoint.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>

#include "engine/core/TypeBuilder.h"
#include "engine/physics/BulletMath.h"

namespace tl {

void HingeJoint::Describe(TypeBuilder<HingeJoint>& t) {
  DescribeJoint(t);
  t.Field("useLimits", &HingeJoint::useLimits);
  t.Field("minAngle", &HingeJoint::minAngle);
  t.Field("maxAngle", &HingeJoint::maxAngle);
}

std::string HingeJoint::ValidateAuthoring() const {
  if (std::string base = Joint::ValidateAuthoring(); !base.empty()) return base;
  // Equal angles pass, and the order does not matter while limits are off.
  if (useLimits && minAngle > maxAngle) return "minAngle: must not be above maxAngle";
  return {};
}

std::unique_ptr<btTypedConstraint> HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const Vec3& pivotA,
                                                                const Quat& frameA, const Vec3& pivotB,
                                                                const Quat& frameB) const {
  // Bullet's hinge turns about its frames' z axis; a quarter turn about y brings z onto our x.
  Quat zOntoX = math::AngleAxis(90.f, math::Up);
  // The turn is multiplied on the right so that it happens within the joint's frame; on the left
  // it would turn about the body's y axis instead.
  btTransform fa = ToBt(pivotA, frameA * zOntoX);
  btTransform fb = ToBt(pivotB, frameB * zOntoX);
  std::unique_ptr<btHingeConstraint> hinge =
      b ? std::make_unique<btHingeConstraint>(a, *b, fa, fb) : std::make_unique<btHingeConstraint>(a, fa);
  // Without this call the hinge turns freely. The default range of -90 to 90 degrees becomes about
  // -1.571 to 1.571 radians.
  if (useLimits) hinge->setLimit(minAngle * math::Deg2Rad, maxAngle * math::Deg2Rad);
  return hinge;
}

}  // namespace tl
