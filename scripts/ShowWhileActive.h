// Shows one object exactly while another is active: the tutorial's target marker is shown while
// the turret sensor waits for the target, so that the player knows where to turn.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class ShowWhileActive : public Behaviour {
 public:
  Ref<SceneObject> watched;
  Ref<SceneObject> shown;

  void LateUpdate() override;
  static void Describe(TypeBuilder<ShowWhileActive>& t);
};

}  // namespace tl
