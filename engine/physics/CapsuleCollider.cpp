/*
 * Builds a Bullet capsule from a radius, height and axis. Bullet's capsule stands along y, so the
 * shape from CreateShape fits the chosen axis only together with ShapeRotation.
 */
#include "engine/physics/CapsuleCollider.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace tl {

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  DescribeCollider(t);
  t.Field("radius", &CapsuleCollider::radius);
  t.Field("height", &CapsuleCollider::height);
  t.Field("direction", &CapsuleCollider::direction);
}

std::string CapsuleCollider::ValidateAuthoring() const {
  if (radius < 0 || height < 0) return "radius/height: a capsule cannot have a negative size";
  if (int(direction) < 0 || int(direction) > 2) return "direction: expected 0 (x), 1 (y) or 2 (z)";
  return {};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
  // The shape is built along y and turned onto `direction` by ShapeRotation.
  int axis = std::clamp(int(direction), 0, 2);
  float along = scale[axis];
  // The cross-section must stay round, so the larger of the two remaining scales wins.
  float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  float r = std::max(0.001f, std::abs(radius) * across);
  // Height includes both caps, but Bullet takes only the cylinder between them: radius 0.5 and
  // height 2 at scale 1 give 1.
  float cylinder = std::max(0.f, std::abs(height) * along - 2.f * r);
  return std::make_unique<btCapsuleShape>(r, cylinder);
}

// Direction matters here because it picks which scale components CreateShape uses.
ShapeKey CapsuleCollider::Key() const { return {{radius, height, float(int(direction))}}; }

Quat CapsuleCollider::ShapeRotation() const {
  switch (direction) {
    case Axis::X: return math::AngleAxis(-90.f, math::Forward);  // y onto x
    case Axis::Z: return math::AngleAxis(90.f, math::Right);     // y onto z
    default: return math::Identity;
  }
}

}  // namespace tl
