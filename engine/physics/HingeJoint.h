// A hinge (knee, elbow): the two bodies turn about `axis` only, within [minAngle, maxAngle] degrees
// when useLimits is set.
#pragma once
#include "engine/physics/Joint.h"

namespace tl {

class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  float minAngle = -90.f;
  float maxAngle = 90.f;
  static void Describe(TypeBuilder<HingeJoint>& t);
  std::string ValidateAuthoring() const override;
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody* b, const Vec3& pivotA,
                                                      const Quat& frameA, const Vec3& pivotB,
                                                      const Quat& frameB) const override;
};

}  // namespace tl
