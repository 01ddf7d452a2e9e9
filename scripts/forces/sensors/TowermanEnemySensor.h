// The trigger volume round a tower: the first "Soldier" (the tank) to enter wakes the gunner, and
// the volume switches itself off so that nothing more is reported until the gunner lets go.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "scripts/forces/TowermanControllerEnemy.h"

namespace tl {

class TowermanEnemySensor : public Behaviour {
 public:
  Ref<Collider> thisCollider;
  Ref<TowermanControllerEnemy> controller;

  void Awake() override { thisCollider = GetComponent<Collider>(); }
  void OnTriggerEnter(Collider& other) override;
  std::string ValidateAuthoring() const override {
    return controller ? std::string() : "controller is missing: the sensor has no gunner to wake";
  }
  static void Describe(TypeBuilder<TowermanEnemySensor>& t) {
    t.State("thisCollider", &TowermanEnemySensor::thisCollider).Field("controller", &TowermanEnemySensor::controller);
  }
};

}  // namespace tl
