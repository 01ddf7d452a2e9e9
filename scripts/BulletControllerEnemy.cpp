/*
 * Filters each strike by tag, then by health component; anything else struck still ends the
 * bullet, unhurt.
 */
#include "scripts/BulletControllerEnemy.h"

#include "scripts/HealthControllerPlayer.h"

namespace tl {

void BulletControllerEnemy::DamageStruck(SceneObject& struck) {
  if (!struck.CompareTag("Soldier")) return;
  if (auto* health = struck.GetComponent<HealthControllerPlayer>()) health->ReduceHealth(damage, transform(), false);
}

}  // namespace tl
