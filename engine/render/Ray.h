// A half-line from an origin along a unit direction, as a camera casts through a screen point.
#pragma once
#include "engine/math/Math.h"

namespace tl {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tl
