// A ball joint with limits (shoulder, hip, neck): the twist axis swings inside a cone of
// swingLimit1 / swingLimit2 degrees and twists about itself by up to twistLimit degrees.
#pragma once
#include "engine/physics/Joint.h"

namespace tl {

class ConeTwistJoint : public Joint {
 public:
  float swingLimit1 = 45.f;
  float swingLimit2 = 45.f;
  float twistLimit = 30.f;
  static void Describe(TypeBuilder<ConeTwistJoint>& t);
  std::string ValidateAuthoring() const override;
  std::unique_ptr<btTypedConstraint> CreateConstraint(btRigidBody& a, btRigidBody* b, const Vec3& pivotA,
                                                      const Quat& frameA, const Vec3& pivotB,
                                                      const Quat& frameB) const override;
};

}  // namespace tl
