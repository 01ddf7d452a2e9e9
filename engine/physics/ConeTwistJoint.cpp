/*
 * Builds a Bullet cone-twist constraint from two pivots and frames and the authored angles. The
 * angles are stored in degrees and become radians only when the constraint is made, so fields,
 * scene data and validation all work in degrees.
 */
#include "engine/physics/ConeTwistJoint.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>

#include "engine/core/TypeBuilder.h"
#include "engine/physics/BulletMath.h"

namespace tl {

void ConeTwistJoint::Describe(TypeBuilder<ConeTwistJoint>& t) {
  DescribeJoint(t);
  t.Field("swingLimit1", &ConeTwistJoint::swingLimit1);
  t.Field("swingLimit2", &ConeTwistJoint::swingLimit2);
  t.Field("twistLimit", &ConeTwistJoint::twistLimit);
}

std::string ConeTwistJoint::ValidateAuthoring() const {
  // The base check goes first, so a missing body is reported before a bad angle.
  if (std::string base = Joint::ValidateAuthoring(); !base.empty()) return base;
  if (swingLimit1 < 0 || swingLimit2 < 0 || twistLimit < 0) return "limits: angles must not be negative";
  return {};
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::CreateConstraint(btRigidBody& a, btRigidBody* b,
                                                                    const Vec3& pivotA, const Quat& frameA,
                                                                    const Vec3& pivotB, const Quat& frameB) const {
  // Bullet's cone twists about the frames' x axis, as ours does.
  btTransform fa = ToBt(pivotA, frameA);
  btTransform fb = ToBt(pivotB, frameB);
  std::unique_ptr<btConeTwistConstraint> cone =
      b ? std::make_unique<btConeTwistConstraint>(a, *b, fa, fb) : std::make_unique<btConeTwistConstraint>(a, fa);
  // Each limit is a half-angle measured from the rest pose: 45 degrees becomes about 0.785 radians
  // and allows that much to either side.
  cone->setLimit(swingLimit1 * math::Deg2Rad, swingLimit2 * math::Deg2Rad, twistLimit * math::Deg2Rad);
  return cone;
}

}  // namespace tl
