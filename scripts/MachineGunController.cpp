/*
 * Supplies the shot for the shared turret: the base's countdown calls OnCountdown, which calls
 * Shoot, and the bullet manager sends a bullet from the muzzle to the current target.
 */
#include "scripts/MachineGunController.h"

#include "engine/audio/AudioSource.h"
#include "scripts/BulletManagerPlayer.h"
#include "scripts/GameManager.h"  // complete for the turret's Describe

namespace tl {

void MachineGunController::Shoot() {
  // A bullet needs its manager, a target and a muzzle; with one of them unset none is fired.
  if (bulletManager && shootingTarget && gunOutput) bulletManager->ShootWithTheDamage(*shootingTarget, *gunOutput, damage);
  if (audioSource1) audioSource1->Play();
}

std::string MachineGunController::ValidateAuthoring() const {
  if (!bulletManager) return "bulletManager is missing: the gun has no bullets to fire";
  if (!gunOutput) return "gunOutput is missing: the bullets have no muzzle to leave from";
  if (damage < 0) return "damage must not be negative";
  // The gun's own faults are reported before the turret's, one at a time.
  return AutoTurret::ValidateAuthoring();
}

void MachineGunController::Describe(TypeBuilder<MachineGunController>& t) {
  DescribeTurret(t);
  t.Field("gunOutput", &MachineGunController::gunOutput)
      .Field("bulletManager", &MachineGunController::bulletManager)
      .Field("damage", &MachineGunController::damage);
  t.Op("Shoot", &MachineGunController::Shoot);
}

}  // namespace tl
