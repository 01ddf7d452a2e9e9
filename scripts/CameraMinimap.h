// Keeps the minimap camera over the tank at its own height and orientation.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class CameraMinimap : public Behaviour {
 public:
  Ref<Transform> target;

  void Update() override;
  static void Describe(TypeBuilder<CameraMinimap>& t);
};

}  // namespace tl
