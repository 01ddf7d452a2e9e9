// Puts a laser's end point where the object's forward ray first hits something, or far ahead
// when nothing is in reach. The drawn line is left to whatever draws it (LaserLineFollower).
// A laser shorter than the ray's reach looks only as far as it is long: it ends at laserLength
// whether or not something stands farther off.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/LineRenderer.h"

namespace tl {

class LaserSensor : public Behaviour {
 public:
  static constexpr float kRayLength = 200;  // how far the ray looks at most

  RaycastHit hit;  // the latest hit
  LayerMask layerMask;
  Ref<LineRenderer> laserLine;  // not touched here
  float laserLength = 500;      // end point distance on a miss
  Ref<Transform> laserHead;

  void Update() override;
  static void Describe(TypeBuilder<LaserSensor>& t);
};

}  // namespace tl
