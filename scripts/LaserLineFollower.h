// Draws a two-point line from one transform to another every frame, after they have moved: the
// laser beam from its muzzle to the end point that LaserSensor places.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/LineRenderer.h"

namespace tl {

class LaserLineFollower : public Behaviour {
 public:
  Ref<LineRenderer> line;
  Ref<Transform> from;
  Ref<Transform> to;

  void LateUpdate() override;
  static void Describe(TypeBuilder<LaserLineFollower>& t);
};

}  // namespace tl
