/*
 * Makes the static ground shape: a Bullet plane, or a heightfield when a full set of heights is
 * present. CreateShape and ShapeOffset must work out the same height range, because the offset
 * undoes the centring that Bullet applies to that range.
 */
#include "engine/physics/GroundCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace tl {
namespace {

// Bullet's heightfield reads its heights from memory it does not own: the shape carries them.
struct OwnedHeightfield {
  std::vector<float> data;
};

// The base holding the heights is listed first, so it is constructed before its data pointer is
// handed to Bullet and destroyed after the terrain shape.
class HeightfieldShape : private OwnedHeightfield, public btHeightfieldTerrainShape {
 public:
  HeightfieldShape(std::vector<float> heights, int columns, int rows, float low, float high)
      : OwnedHeightfield{std::move(heights)},
        btHeightfieldTerrainShape(columns, rows, data.data(), 1.f, low, high, 1, PHY_FLOAT, false) {}
};

}  // namespace

void GroundCollider::Describe(TypeBuilder<GroundCollider>& t) {
  DescribeCollider(t);
  t.Field("shape", &GroundCollider::shape);
  t.Field("size", &GroundCollider::size);
  t.Field("columns", &GroundCollider::columns);
  t.Field("rows", &GroundCollider::rows);
  t.Field("heights", &GroundCollider::heights);
}

bool GroundCollider::HasHeightfield() const {
  return shape == Shape::Heightfield && columns >= 2 && rows >= 2 && heights.size() == size_t(columns) * size_t(rows);
}

std::string GroundCollider::ValidateAuthoring() const {
  if (int(shape) < 0 || int(shape) > 1) return "shape: expected 0 (plane) or 1 (heightfield)";
  if (shape == Shape::Heightfield) {
    if (columns < 2 || rows < 2) return "columns/rows: a heightfield needs at least 2 x 2 heights";
    if (heights.size() != size_t(columns) * size_t(rows))
      return "heights: expected columns x rows = " + std::to_string(columns * rows) + " heights, got " +
             std::to_string(heights.size());
    if (size.x <= 0 || size.y <= 0) return "size: a heightfield needs a positive extent";
  }
  return {};
}

std::unique_ptr<btCollisionShape> GroundCollider::CreateShape(const Vec3& scale) const {
  // An incomplete heightfield falls back to the plane, which also keeps the divisions below from
  // meeting a single row or column.
  if (!HasHeightfield()) return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0.f);
  auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
  // Level ground would have a height range of zero; the small margin keeps it positive.
  float low = *lo, high = std::max(*hi, *lo + 1e-3f);
  auto field = std::make_unique<HeightfieldShape>(heights, columns, rows, low, high);
  // Bullet spaces the samples one unit apart, so the scale is the width of a cell: a size of 100
  // with 5 columns has 4 cells of 25.
  field->setLocalScaling(btVector3(size.x * scale.x / float(columns - 1), scale.y, size.y * scale.z / float(rows - 1)));
  return field;
}

ShapeKey GroundCollider::Key() const {
  // Only the number of heights is in the key, so editing their values in place needs a Refresh.
  return {{float(int(shape)), size.x, size.y, float(columns), float(rows), float(heights.size())}};
}

Vec3 GroundCollider::ShapeOffset(const Vec3& scale) const {
  Vec3 offset = center * scale;
  if (HasHeightfield()) {
    // Bullet centres a heightfield on the middle of its height range.
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    float high = std::max(*hi, *lo + 1e-3f);
    // Heights from 2 to 6 at scale 1 lift the shape by 4, putting each sample back at its authored
    // height.
    offset.y += 0.5f * (*lo + high) * scale.y;
  }
  return offset;
}

}  // namespace tl
