// Moves the third-person camera rig: it takes the tank's heading at once and eases after its position.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class CamCam : public Behaviour {
 public:
  Ref<Transform> target;
  Ref<Transform> cameraHolder;

  void Update() override;
  void FixedUpdate() override;
  static void Describe(TypeBuilder<CamCam>& t);
};

}  // namespace tl
