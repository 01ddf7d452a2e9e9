/*
 * Passes the bullet's damage to a struck enemy's health; the base class then retires the bullet
 * whatever it hit.
 */
#include "scripts/BulletControllerPlayer.h"

#include "scripts/HealthControllerEnemy.h"

namespace tl {

void BulletControllerPlayer::DamageStruck(SceneObject& struck) {
  if (!struck.CompareTag("Enemy")) return;
  if (auto* health = struck.GetComponent<HealthControllerEnemy>()) health->ReduceHealth(damage, transform(), false);
}

}  // namespace tl
