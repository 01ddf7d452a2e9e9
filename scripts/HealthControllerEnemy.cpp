/*
 * Keeps an enemy's health and carries out its death. Damage arrives through ReduceHealth, which
 * ends in Die once the health is used up, while Hit goes to Die directly. Die marks the enemy
 * dead, tells the spawner if the kill counts, and starts the ragdoll.
 */
#include "scripts/HealthControllerEnemy.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "scripts/EnemySpawner.h"
#include "scripts/GameManager.h"
#include "scripts/RagdollManager.h"

namespace tl {

void HealthControllerEnemy::Awake() {
  gameManager = scene().FindFirst<GameManager>(true);
  spawner = scene().FindFirst<EnemySpawner>(true);
}

void HealthControllerEnemy::Start() {
  // Enemies grow tougher with the level: +50 hit points per level above the first.
  int level = gameManager ? gameManager->currentLevel : 1;
  // Level 1 adds 0 and level 3 adds 100. currentLevel is 0 until GameManager's Awake has run,
  // which would take 50 off, so this belongs in Start.
  maxHealth += float(50 * level - 50);
}

void HealthControllerEnemy::Update() {
  if (hasHealthCanvas && healthCanvas && gameCamera)
    healthCanvas->transform().LookAt(gameCamera->transform().position(), math::Up);
}

void HealthControllerEnemy::ReduceHealth(float damage, Transform& attackerT, bool itsExplosion) {
  if (isDead) return;
  // Damage counts only during play, not in the menu or after a win or loss.
  if (!gameManager || !gameManager->mainGameIsRunning) return;
  // healthAmount is a share of maxHealth, not hit points: 50 damage against a maximum of 200 takes
  // off 0.25.
  healthAmount -= damage / maxHealth;
  if (hasHealthCanvas && healthLine) healthLine->fillAmount = healthAmount;
  if (healthAmount > 0) return;
  Die(attackerT, itsExplosion);
}

void HealthControllerEnemy::Hit(Transform& hitter) {
  if (!hittable) return;
  Die(hitter, true);
}

void HealthControllerEnemy::Die(Transform& by, bool itsExplosion) {
  attacker = &by;
  isDead = true;
  if (hasHealthCanvas && healthCanvas) healthCanvas->SetActive(false);
  // Lookups by the enemy's former tag no longer find it.
  object().tag = "Untagged";
  if (killCount && spawner) spawner->AddStar();
  if (ragdollManager) ragdollManager->ToggleRagdoll(true, by, itsExplosion);
  if (dot) dot->SetActive(false);
}

void HealthControllerEnemy::Describe(TypeBuilder<HealthControllerEnemy>& t) {
  t.Field("maxHealth", &HealthControllerEnemy::maxHealth)
      .State("healthAmount", &HealthControllerEnemy::healthAmount)
      .State("isDead", &HealthControllerEnemy::isDead)
      .Field("hasHealthCanvas", &HealthControllerEnemy::hasHealthCanvas)
      .State("attacker", &HealthControllerEnemy::attacker)
      .Field("healthLine", &HealthControllerEnemy::healthLine)
      .Field("gameCamera", &HealthControllerEnemy::gameCamera)
      .Field("healthCanvas", &HealthControllerEnemy::healthCanvas)
      .Field("dot", &HealthControllerEnemy::dot)
      .State("gameManager", &HealthControllerEnemy::gameManager)
      .State("spawner", &HealthControllerEnemy::spawner)
      .Field("ragdollManager", &HealthControllerEnemy::ragdollManager)
      .Field("killCount", &HealthControllerEnemy::killCount)
      .Field("hittable", &HealthControllerEnemy::hittable);
}

}  // namespace tl
