// The ground: an endless plane through the object (facing its up axis), or a heightfield of
// `columns` x `rows` heights (row-major, x across, z along) spread over `size` (x, z) and centred
// on the object. Always static, even under a body.
#pragma once
#include "engine/core/EnumNames.h"
#include <vector>

#include "engine/physics/Collider.h"

namespace tl {

class GroundCollider : public Collider {
 public:
  enum class Shape { Plane, Heightfield };
  Shape shape = Shape::Plane;
  Vec2 size{100.f, 100.f};  // heightfield extent in x and z; a plane has none
  int columns = 0;
  int rows = 0;
  std::vector<float> heights;

  static void Describe(TypeBuilder<GroundCollider>& t);
  std::string ValidateAuthoring() const override;
  std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
  ShapeKey Key() const override;
  Vec3 ShapeOffset(const Vec3& scale) const override;
  bool CanMove() const override { return false; }
  bool HasHeightfield() const;  // a heightfield with a full set of heights
};

// How scene files name the values.
template <> struct EnumNames<GroundCollider::Shape> {
  static constexpr std::string_view names[] = {"Plane", "Heightfield"};
};

}  // namespace tl
