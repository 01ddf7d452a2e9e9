// A trigger on the tank's nose: while something is inside, forward drive is limited to a tenth.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class TankController;

class TankAvoidSensor : public Behaviour {
 public:
  Ref<TankController> tankController;

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  static void Describe(TypeBuilder<TankAvoidSensor>& t);
};

}  // namespace tl
