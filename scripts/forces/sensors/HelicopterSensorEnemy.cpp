/*
 * Turns the entry of a "Soldier" collider into a target and flags written straight onto the
 * controller, then disables its own trigger, so further entries write nothing until the collider
 * is enabled again.
 */
#include "scripts/forces/sensors/HelicopterSensorEnemy.h"

#include "engine/physics/Collider.h"
#include "scripts/forces/HelicopterControllerEnemy.h"

namespace tl {

void HelicopterSensorEnemy::Awake() { thisCollider = object().GetComponent<Collider>(); }

void HelicopterSensorEnemy::OnTriggerEnter(Collider& other) {
  // Without a controller this returns before the disable below, so the volume stays armed.
  if (!other.object().CompareTag("Soldier") || !controller) return;
  controller->shootingTarget = &other.transform();
  controller->targetIsNear = true;
  if (!controller->onAir) controller->takeOff = true;
  if (thisCollider) thisCollider->SetEnabled(false);
}

std::string HelicopterSensorEnemy::ValidateAuthoring() const {
  if (!controller) return "controller is missing: the sensor has no helicopter to wake";
  return {};
}

void HelicopterSensorEnemy::Describe(TypeBuilder<HelicopterSensorEnemy>& t) {
  t.State("thisCollider", &HelicopterSensorEnemy::thisCollider)
      .Field("controller", &HelicopterSensorEnemy::controller);
}

}  // namespace tl
