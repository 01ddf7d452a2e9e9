/*
 * Builds the Bullet sphere for an authored radius and names that radius as its shape key.
 */
#include "engine/physics/SphereCollider.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

#include "engine/core/TypeBuilder.h"

namespace tl {

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  DescribeCollider(t);
  t.Field("radius", &SphereCollider::radius);
}

std::string SphereCollider::ValidateAuthoring() const {
  return radius < 0 ? "radius: a sphere cannot have a negative radius" : std::string();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
  float s = std::max({scale.x, scale.y, scale.z});
  // A radius of 0.5 at scale (1, 3, 2) gives 1.5; a zero radius still gives a sphere of 0.001.
  return std::make_unique<btSphereShape>(std::max(0.001f, std::abs(radius) * s));
}

ShapeKey SphereCollider::Key() const { return {{radius}}; }

}  // namespace tl
