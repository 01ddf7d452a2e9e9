#include "scripts/AutoTurret.h"

#include "engine/core/Scene.h"
#include "scripts/GameManager.h"

namespace tl {

namespace {
constexpr float kReturnToRestRate = 5;
const Vec3 kAimAboveTarget{0, 1, 0};
}  // namespace

void AutoTurret::Awake() { gameManager = scene().FindFirst<GameManager>(true); }

void AutoTurret::Update() {
  if (!gameManager || !gameManager->mainGameIsRunning) return;  // the gun holds its pose
  float dt = scene().time.deltaTime();
  if (!engaged) {
    WhileIdle();
    if (gun) gun->SetLocalRotation(math::Slerp(gun->localRotation(), math::Identity, math::Clamp01(dt * kReturnToRestRate)));
    return;
  }
  // A target object that has been destroyed reads as null: it is let go like a dead one.
  if (!shootingTarget || !shootingTarget->object().CompareTag("Enemy")) {
    hasTarget = false;
    engaged = false;
    return;
  }
  targetDir = shootingTarget->position() - transform().position() + kAimAboveTarget;
  if (gun)
    gun->SetRotation(math::Slerp(gun->rotation(), math::LookRotation(targetDir, math::Up), math::Clamp01(dt * TurnRate())));
  WhileOnTarget();
  shootDelta -= dt;
  if (shootDelta < 0) {
    shootDelta = shootTime;  // the overshoot is dropped: shots fall on whole frames
    OnCountdown();
  }
}

void AutoTurret::SetTarget(Transform& enemy) {
  shootingTarget = &enemy;
  engaged = true;
}

std::string AutoTurret::ValidateAuthoring() const {
  if (!gun) return "gun is missing: the turret has no barrel to turn";
  return {};
}

}  // namespace tl
