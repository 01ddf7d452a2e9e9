// Shows its target while the F1 debug overlay is open and hides it otherwise: the frame-time
// display is for testers, not always on in play.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class ShownWithDebugOverlay : public Behaviour {
 public:
  Ref<SceneObject> target;

  void Update() override;
  static void Describe(TypeBuilder<ShownWithDebugOverlay>& t);
};

}  // namespace tl
