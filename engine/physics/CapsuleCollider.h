// A capsule collider: `height` is the full length end to end (caps included) along `direction`.
#pragma once
#include "engine/core/EnumNames.h"
#include "engine/physics/Collider.h"

namespace tl {

class CapsuleCollider : public Collider {
 public:
  enum class Axis { X, Y, Z };
  float radius = 0.5f;
  float height = 2.f;
  Axis direction = Axis::Y;
  static void Describe(TypeBuilder<CapsuleCollider>& t);
  std::string ValidateAuthoring() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  ShapeKey Key() const override;
  Quat ShapeRotation() const override;
};

// How scene files name the values.
template <> struct EnumNames<CapsuleCollider::Axis> {
  static constexpr std::string_view names[] = {"X", "Y", "Z"};
};

}  // namespace tl
