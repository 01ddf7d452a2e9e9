// Where the physics world finds a body's or collider's pose and when it knows that pose has
// changed. Internal to engine/physics.
#pragma once
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMatrix.h"

namespace tl {

inline int ValidLayer(int layer) { return LayerMatrix::Valid(layer) ? layer : 0; }

inline Vec3 AbsScale(const Transform& t) { return glm::abs(t.lossyScale()); }

// Sum of the versions of t and its parents up to, not including, `stop`. Any write to a
// transform of the chain (or a re-parenting) makes it grow.
inline unsigned ChainVersion(const Transform& t, const Transform* stop) {
  unsigned v = 0;
  for (const Transform* p = &t; p && p != stop; p = p->parent()) v += p->version();
  return v;
}

// The world pose of a collider's shape: its object's pose with the shape's offset and turn.
inline btTransform ShapePose(const Collider& c, const Vec3& scale) {
  const Transform& t = c.transform();
  Quat r = t.rotation();
  return ToBt(t.position() + r * c.ShapeOffset(scale), glm::normalize(r * c.ShapeRotation()));
}

inline btTransform PoseOf(const Transform& t) { return ToBt(t.position(), t.rotation()); }

}  // namespace tl
