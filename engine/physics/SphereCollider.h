// A sphere collider; the radius grows with the largest axis of the object's scale.
#pragma once
#include "engine/physics/Collider.h"

namespace tl {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Describe(TypeBuilder<SphereCollider>& t);
  std::string ValidateAuthoring() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  ShapeKey Key() const override;
};

}  // namespace tl
