/*
 * Flies a shell by moving its transform and makes one strike of it. Each step moves first and then
 * casts its ray from the new place; a hit sets hitted, which idles the later steps until DisableIt
 * puts the object away. OnEnable clears the flag, so the same object can be fired again.
 */
#include "scripts/TankShell.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "scripts/Enabler.h"

namespace tl {

void TankShell::FixedUpdate() {
  if (hitted) return;
  Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * bulletspeed * scene().time.deltaTime());
  auto* physics = scene().Get<PhysicsWorld>();
  RaycastHit hit;
  // Living armoured cars are trigger volumes: the shell strikes them as it strikes a soldier
  // (nothing else in its layers is a trigger).
  if (!physics || !physics->Raycast(t.position(), t.forward(), rayDis, layerMask, hit, QueryTriggers::Collide)) return;
  // At 24.9 the near pool is used, at 25 the far one; without a player the distance counts as 0,
  // hence near.
  float d = player ? math::Distance(t.position(), player->position()) : 0.f;
  Enabler* pool = d < 25.f ? nearExplosions.Get() : farExplosions.Get();
  if (pool) pool->EnableObject(t);
  if (rocketModel) rocketModel->SetActive(false);
  Invoke("DisableIt", 2.f);
  hitted = true;
  if (itHasSFX && audioSource) audioSource->Play();
}

void TankShell::DisableIt() {
  // Undoes the hiding done at the strike, so the next flight starts with a visible model.
  if (rocketModel) rocketModel->SetActive(true);
  object().SetActive(false);
}

void TankShell::Describe(TypeBuilder<TankShell>& t) {
  t.Field("bulletspeed", &TankShell::bulletspeed)
      .Field("rayDis", &TankShell::rayDis)
      .Field("player", &TankShell::player)
      .Field("rocketModel", &TankShell::rocketModel)
      .Field("nearExplosions", &TankShell::nearExplosions)
      .Field("farExplosions", &TankShell::farExplosions)
      .Field("layerMask", &TankShell::layerMask)
      .State("hitted", &TankShell::hitted)
      .Field("itHasSFX", &TankShell::itHasSFX)
      .Field("audioSource", &TankShell::audioSource);
  // Must match the string that FixedUpdate gives to Invoke.
  t.Op("DisableIt", &TankShell::DisableIt);
}

}  // namespace tl
