#include "scripts/forces/TowermanControllerEnemy.h"

#include "engine/core/Scene.h"
#include "scripts/GameManager.h"

namespace tl {

void TowermanControllerEnemy::Awake() {
  gameManager = scene().FindFirst<GameManager>(true);
  if (laser) laserRestRotation_ = laser->transform().localRotation();
}

void TowermanControllerEnemy::Update() {
  if (healthController && healthController->isDead) {
    if (!triggerDeath) {
      triggerDeath = true;
      if (laser) laser->SetActive(false);
    }
    return;
  }
  if (!gameManager || !gameManager->mainGameIsRunning || !soldierIsNear) return;
  // The engaged tank destroyed (retagged) or gone: wait for the next one to enter the sensor.
  if (!shootingTarget || !shootingTarget->object().CompareTag("Soldier")) {
    if (sensorCollider) sensorCollider->SetEnabled(true);
    soldierIsNear = false;
    AimLaser(nullptr);
    return;
  }
  float d = math::Distance(transform().position(), shootingTarget->position());
  if (d >= shootingDistance) {
    AimLaser(nullptr);
    return;
  }
  float dt = scene().time.deltaTime();
  targetDir = shootingTarget->position() - transform().position();
  if (spine) spine->SetRotation(math::SmoothRotation(spine->rotation(), math::LookRotation(targetDir, math::Up), dt, 10));
  AimLaser(shootingTarget.Get());
  shootDelta -= dt;
  if (shootDelta < 0) {
    shootDelta = shootTime;
    Shoot();
  }
}

// The spine turns the rifle onto the tank's position from the gunner's feet, so the rifle itself
// points a little above the tank and, from close by, over it; the sight is turned the rest of the
// way so that it meets the tank instead of running on past it into the sky.
void TowermanControllerEnemy::AimLaser(const Transform* target) {
  if (!laser) return;
  Transform& sight = laser->transform();
  if (!target) {
    sight.SetLocalRotation(laserRestRotation_);
    return;
  }
  Vec3 toTarget = target->position() - sight.position();
  if (glm::length(toTarget) > 1e-4f) sight.SetRotation(math::LookRotation(toTarget, math::Up));
}

void TowermanControllerEnemy::SetTarget(Transform& enemy) {
  shootingTarget = &enemy;
  soldierIsNear = true;
}

void TowermanControllerEnemy::Shoot() {
  if (sensorAudioSource) sensorAudioSource->Play();
}

Vec3 TowermanControllerEnemy::TargetPos() const { return shootingTarget ? shootingTarget->position() : Vec3(0.f); }

std::string TowermanControllerEnemy::ValidateAuthoring() const {
  if (!healthController) return "healthController is missing";
  if (!spine) return "spine is missing: the gunner has nothing to turn onto the tank";
  if (!sensorCollider) return "sensorCollider is missing: the gunner could never be woken again";
  if (!laser) return "laser is missing";
  if (!sensorAudioSource) return "sensorAudioSource is missing: the gunner's shots would be silent";
  if (shootingDistance < 0) return "shootingDistance must not be negative";
  return {};
}

void TowermanControllerEnemy::Describe(TypeBuilder<TowermanControllerEnemy>& t) {
  t.Field("shootingDistance", &TowermanControllerEnemy::shootingDistance)
      .State("shootDelta", &TowermanControllerEnemy::shootDelta)
      .State("shootTime", &TowermanControllerEnemy::shootTime)
      .State("soldierIsNear", &TowermanControllerEnemy::soldierIsNear)
      .State("triggerDeath", &TowermanControllerEnemy::triggerDeath)
      .Field("spine", &TowermanControllerEnemy::spine)
      .State("shootingTarget", &TowermanControllerEnemy::shootingTarget)
      .State("targetDir", &TowermanControllerEnemy::targetDir)
      .Field("sensorCollider", &TowermanControllerEnemy::sensorCollider)
      .Field("healthController", &TowermanControllerEnemy::healthController)
      .State("gameManager", &TowermanControllerEnemy::gameManager)
      .Field("laser", &TowermanControllerEnemy::laser)
      .Field("sensorAudioSource", &TowermanControllerEnemy::sensorAudioSource);
  t.Op("Shoot", &TowermanControllerEnemy::Shoot);
}

}  // namespace tl
