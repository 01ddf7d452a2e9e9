/*
 * Caches the object's own collider on waking and passes whatever enters the trigger, with no tag
 * check here, to the carrier's controller together with that collider.
 */
#include "scripts/forces/sensors/APCsensorEnemy.h"

#include "engine/physics/Collider.h"
#include "scripts/forces/APCcontrollerEnemy.h"

namespace tl {

void APCsensorEnemy::Awake() { thisCollider = object().GetComponent<Collider>(); }

void APCsensorEnemy::OnTriggerEnter(Collider& other) {
  if (enemyController && thisCollider) enemyController->SensorEntered(other, *thisCollider);
}

std::string APCsensorEnemy::ValidateAuthoring() const {
  if (!enemyController) return "enemyController is not set: the sensor serves no carrier";
  // Looks the collider up afresh instead of reading thisCollider, which is filled in Awake, so the
  // check works on an object that has not woken.
  if (!object().GetComponent<Collider>()) return "thisCollider: the sensor's object has no trigger collider";
  return {};
}

void APCsensorEnemy::Describe(TypeBuilder<APCsensorEnemy>& t) {
  t.State("thisCollider", &APCsensorEnemy::thisCollider).Field("enemyController", &APCsensorEnemy::enemyController);
}

}  // namespace tl
