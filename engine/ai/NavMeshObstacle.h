// Marks a solid thing that ground agents steer around; a prop switches it off when it bursts.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class NavMeshObstacle : public Component {
 public:
  Vec3 center{0.f};
  Vec3 size{1.f};

  static void Describe(TypeBuilder<NavMeshObstacle>& t) {
    t.Field("center", &NavMeshObstacle::center);
    t.Field("size", &NavMeshObstacle::size);
  }
};

}  // namespace tl
