/*
 * Supplies the flame thrower's part of the turret's hooks: the countdown opens the damage volume,
 * while having or lacking a target switches flame and sound. flameisOn records which state was
 * last set.
 */
#include "scripts/FlameThrower.h"

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEffect.h"
#include "scripts/GameManager.h"  // complete for the turret's Describe

namespace tl {

void FlameThrower::OnCountdown() {
  if (damager) damager->SetActive(true);
}

void FlameThrower::WhileOnTarget() {
  // Acts only on the change from off to on, so repeated calls do not restart the particles or the
  // sound.
  if (flameisOn) return;
  flameisOn = true;
  if (flameParticle) flameParticle->Play();
  if (audioSource1) audioSource1->Play();
}

void FlameThrower::WhileIdle() {
  if (!flameisOn) return;
  flameisOn = false;
  if (flameParticle) flameParticle->Stop();
  if (audioSource1) audioSource1->Stop();
}

std::string FlameThrower::ValidateAuthoring() const {
  if (!damager) return "damager is missing: the flame would burn without hurting anything";
  return AutoTurret::ValidateAuthoring();
}

void FlameThrower::Describe(TypeBuilder<FlameThrower>& t) {
  DescribeTurret(t);
  t.State("flameisOn", &FlameThrower::flameisOn)
      .Field("damager", &FlameThrower::damager)
      .Field("flameParticle", &FlameThrower::flameParticle);
}

}  // namespace tl
