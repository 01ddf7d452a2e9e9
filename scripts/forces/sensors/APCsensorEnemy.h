// The carrier's sensor: a trigger volume around it that hands the carrier the tank as its target
// when the tank drives in, and then switches itself off until the carrier gives up.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Collider;
class APCcontrollerEnemy;

class APCsensorEnemy : public Behaviour {
 public:
  Ref<Collider> thisCollider;  // this object's own trigger
  Ref<APCcontrollerEnemy> enemyController;

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<APCsensorEnemy>& t);
};

}  // namespace tl
