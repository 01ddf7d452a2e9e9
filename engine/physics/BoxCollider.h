// A box collider: `size` is the full edge length along each local axis, before the object's scale.
#pragma once
#include "engine/physics/Collider.h"

namespace tl {

class BoxCollider : public Collider {
 public:
  Vec3 size{1.f};
  static void Describe(TypeBuilder<BoxCollider>& t);
  std::string ValidateAuthoring() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  ShapeKey Key() const override;
};

}  // namespace tl
