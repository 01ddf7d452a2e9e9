#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

#include "engine/core/TypeBuilder.h"
#include "engine/physics/BulletMath.h"

namespace tl {

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  DescribeCollider(t);
  t.Field("size", &BoxCollider::size);
}

std::string BoxCollider::ValidateAuthoring() const {
  if (size.x < 0 || size.y < 0 || size.z < 0) return "size: a box cannot have a negative size";
  return {};
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
  Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(0.001f));
  auto box = std::make_unique<btBoxShape>(ToBt(half));
  // Bullet keeps the margin inside the box; thin boxes get a thinner one so that they keep their size.
  box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
  return box;
}

ShapeKey BoxCollider::Key() const { return {{size.x, size.y, size.z}}; }

}  // namespace tl
