// The helicopter's wake-up volume: the first time the tank drives into it, the helicopter gets
// the tank as its target (and takes off if still on the ground), and the volume switches itself
// off until the helicopter loses the tank.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Collider;
class HelicopterControllerEnemy;

class HelicopterSensorEnemy : public Behaviour {
 public:
  Ref<HelicopterControllerEnemy> controller;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<HelicopterSensorEnemy>& t);

 private:
  Ref<Collider> thisCollider;
};

}  // namespace tl
