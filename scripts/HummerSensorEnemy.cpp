/*
 * Forwards whatever enters the trigger to the jeep, along with the sensor's own collider; no check
 * of what entered is made here, so SensorEntered has to tell the tank from the rest.
 */
#include "scripts/HummerSensorEnemy.h"

#include "engine/physics/Collider.h"
#include "scripts/HummerControllerEnemy.h"

namespace tl {

void HummerSensorEnemy::Awake() { thisCollider = object().GetComponent<Collider>(); }

void HummerSensorEnemy::OnTriggerEnter(Collider& other) {
  if (enemyController && thisCollider) enemyController->SensorEntered(other, *thisCollider);
}

std::string HummerSensorEnemy::ValidateAuthoring() const {
  if (!enemyController) return "enemyController is not set: the sensor serves no jeep";
  // Looks the collider up afresh, because thisCollider is not filled in until Awake has run.
  if (!object().GetComponent<Collider>()) return "thisCollider: the sensor's object has no trigger collider";
  return {};
}

void HummerSensorEnemy::Describe(TypeBuilder<HummerSensorEnemy>& t) {
  t.State("thisCollider", &HummerSensorEnemy::thisCollider).Field("enemyController", &HummerSensorEnemy::enemyController);
}

}  // namespace tl
