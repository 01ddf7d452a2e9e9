/*
 * Gives the controller the transform of an entering "Soldier" collider as its target, then
 * disables the trigger, with or without a controller.
 */
#include "scripts/forces/sensors/TowermanEnemySensor.h"

namespace tl {

void TowermanEnemySensor::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Soldier")) return;
  if (controller) {
    controller->shootingTarget = &other.transform();
    controller->soldierIsNear = true;
  }
  if (thisCollider) thisCollider->SetEnabled(false);
}

}  // namespace tl
