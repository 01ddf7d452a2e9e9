// Turns its object to face a camera every frame (health bars, billboards).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace tl {

class LookAtCamera : public Behaviour {
 public:
  Ref<Camera> theCamera;

  void Update() override;
  static void Describe(TypeBuilder<LookAtCamera>& t);
};

}  // namespace tl
