#include "scripts/TankAvoidSensor.h"

#include "scripts/TankController.h"

namespace tl {

// No tag check and no count of occupants: the first collider to leave restores full speed.
void TankAvoidSensor::OnTriggerEnter(Collider&) {
  if (tankController) tankController->speedLimit = 0.1f;
}

void TankAvoidSensor::OnTriggerExit(Collider&) {
  if (tankController) tankController->speedLimit = 1.f;
}

void TankAvoidSensor::Describe(TypeBuilder<TankAvoidSensor>& t) {
  t.Field("tankController", &TankAvoidSensor::tankController);
}

}  // namespace tl
