#include "scripts/forces/ArmouredCarController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

namespace {
constexpr float kCloseRange = 30;   // inside it the car keeps its heading
constexpr float kFireRange = 45;    // inside it the turret tracks and fires
constexpr float kGiveUpRange = 60;  // at or beyond it the car goes back to patrolling
constexpr float kSightReach = 150;
constexpr float kSwitchPointDistance = 20;
}  // namespace

void ArmouredCarController::Awake() {
  rb = object().GetComponent<PhysicsBody>();
  gameManager = scene().FindFirst<GameManager>(true);
  healthController = object().GetComponent<HealthControllerEnemy>();
  points = gameManager ? &gameManager->levelPoints : nullptr;
  totalPoints = points ? int(points->size()) : 0;
}

void ArmouredCarController::Start() { currentPoint = totalPoints > 0 ? scene().random.Below(totalPoints) : 0; }

void ArmouredCarController::FixedUpdate() {
  if (healthController && healthController->isDead) {
    if (triggerDeath) return;
    triggerDeath = true;
    if (thisCollider) thisCollider->SetTrigger(false);
    StartRoutine(Die(*this, rb, healthController));
    OnWreck();
    return;
  }
  if (!engaged) Patrol();
  else Attack();
}

int ArmouredCarController::PickPatrolPoint() const {
  int pick = scene().random.Below(totalPoints);
  if (pick == currentPoint) pick = pick + 1 > totalPoints - 1 ? 0 : pick + 1;
  return pick;
}

void ArmouredCarController::Patrol() {
  // Without patrol points (the load refuses a scene without any) the car waits for its sensor.
  // The list belongs to the game manager: read it only while the manager is there.
  if (!gameManager || !points || totalPoints <= 0 || size_t(currentPoint) >= points->size()) return;
  Transform* point = (*points)[size_t(currentPoint)].Get();
  if (!point) return;
  if (math::Distance(transform().position(), point->position()) < kSwitchPointDistance) {
    currentPoint = PickPatrolPoint();
    point = (*points)[size_t(currentPoint)].Get();
    if (!point) return;
  }
  MoveTowardsTarget(*point);
}

void ArmouredCarController::Disengage() {
  if (sensorCollider) sensorCollider->SetEnabled(true);
  engaged = false;
}

void ArmouredCarController::Attack() {
  // A target that is gone altogether counts as one that is no longer a target.
  if (!shootingTarget || !shootingTarget->object().CompareTag("Soldier")) {
    Disengage();
    return;
  }
  float d = math::Distance(transform().position(), shootingTarget->position());
  if (d < kCloseRange) {
    MoveAroundTarget();
    AimAndFire();
  } else if (d < kFireRange) {
    MoveTowardsTarget(*shootingTarget);
    AimAndFire();
  } else if (d < kGiveUpRange) {
    if (gun) gun->SetLocalRotation(math::Slerp(gun->localRotation(), math::Identity,
                                               math::Clamp01(10.f * scene().time.deltaTime())));
    MoveTowardsTarget(*shootingTarget);
  } else {
    Disengage();
  }
}

namespace {
// Cars keep to the ground: they head for the point on their own level. A heading pitched towards a
// target standing higher (the tank's origin sits above the ground) would otherwise be kept while
// circling, and the car would climb into the sky.
Vec3 Level(const Vec3& v) { return math::Normalized(Vec3(v.x, 0.f, v.z)); }
}  // namespace

void ArmouredCarController::MoveTowardsTarget(Transform& theTarget) {
  Vec3 d = Level(DirectionTo(transform().position(), theTarget.position()));
  if (math::Distance(transform().position(), theTarget.position()) < stoppingDistance) return;
  MoveAlong(*this, rb.Get(), d, speed);
}

void ArmouredCarController::MoveAroundTarget() { MoveAlong(*this, rb.Get(), Level(transform().forward()), speed); }

void ArmouredCarController::AimAndFire() {
  Transform& target = *shootingTarget;
  targetDir = target.position() - transform().position() + math::Up;
  float dt = scene().time.deltaTime();
  if (gun) gun->SetRotation(math::Slerp(gun->rotation(), math::LookRotation(targetDir, math::Up), math::Clamp01(20.f * dt)));
  auto* physics = scene().Get<PhysicsWorld>();
  if (!physics || !gunOutput) return;
  Vec3 from = gunOutput->position();
  Vec3 aim = target.position() + math::Up - from;
  RaycastHit hit;
  if (!physics->Raycast(from, aim, kSightReach, layerMask, hit)) return;
  if (!hit.object || !hit.object->CompareTag("Soldier")) return;
  shootDelta -= dt;
  if (shootDelta < 0) {
    shootDelta = shootTime;
    Shoot();
  }
}

void ArmouredCarController::SetTarget(Transform& enemy) {
  shootingTarget = &enemy;
  engaged = true;
}

void ArmouredCarController::Shoot() {
  if (bulletManager && shootingTarget && gunOutput) bulletManager->ShootWithTheDamage(*shootingTarget, *gunOutput, damage);
  if (sensorAudioSource) sensorAudioSource->Play();
}

void ArmouredCarController::SensorEntered(Collider& other, Collider& sensor) {
  if (!other.object().CompareTag("Soldier")) return;
  shootingTarget = &other.transform();
  engaged = true;
  sensor.SetEnabled(false);
}

void ArmouredCarController::DebugDamage(int amount) {
  if (healthController) healthController->ReduceHealth(float(amount), transform(), true);
}

std::string ArmouredCarController::ValidateAuthoring() const {
  if (!sensorCollider) return "sensorCollider is not set: the car could never notice the tank again";
  if (!thisCollider) return "thisCollider is not set: the wreck could not be made solid";
  if (!gun) return "gun is not set: nothing to aim";
  if (!gunOutput) return "gunOutput is not set: shots need a muzzle";
  if (!bulletManager) return "bulletManager is not set: the car could not fire";
  if (std::string s = ValidateSensors(); !s.empty()) return s;
  // The patrol points are the game manager's; a scene without any leaves every car parked.
  if (auto* gm = scene().FindFirst<GameManager>(true); gm && gm->levelPoints.empty())
    return "GameManager.levelPoints is empty: armoured cars need at least one patrol point";
  return {};
}

}  // namespace tl
