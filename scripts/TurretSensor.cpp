/*
 * Waits for a collider tagged "Enemy", then swaps the joystick panel for the fire button and moves
 * the tutorial from state 2 to 3.
 */
#include "scripts/TurretSensor.h"

#include "engine/physics/Collider.h"
#include "scripts/GameManager.h"
#include "scripts/JoystickManager.h"

namespace tl {

void TurretSensor::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Enemy")) return;
  if (joystickPanel) joystickPanel->SetActive(false);
  if (shootBtn) shootBtn->SetActive(true);
  if (gameManager) {
    gameManager->HandTutState(2, false);
    gameManager->HandTutState(3, true);
  }
  if (joystickManager) joystickManager->DisableIt();
  // Going inactive makes this a single event; TankController::Shoot later closes state 3 and opens
  // 4.
  object().SetActive(false);
}

void TurretSensor::Describe(TypeBuilder<TurretSensor>& t) {
  t.Field("joystickPanel", &TurretSensor::joystickPanel);
  t.Field("shootBtn", &TurretSensor::shootBtn);
  t.Field("joystickManager", &TurretSensor::joystickManager);
  t.Field("gameManager", &TurretSensor::gameManager);
}

}  // namespace tl
