// The jeep's sensor: a trigger volume around it that hands the jeep the tank as its target
// when the tank drives in, and then switches itself off until the jeep gives up.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Collider;
class HummerControllerEnemy;

class HummerSensorEnemy : public Behaviour {
 public:
  Ref<Collider> thisCollider;  // this object's own trigger
  Ref<HummerControllerEnemy> enemyController;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<HummerSensorEnemy>& t);
};

}  // namespace tl
