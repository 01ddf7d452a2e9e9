/*
 * Drives a foot soldier each frame from its distance to the player, with death tested first. Two
 * flags, shootingStarted and gettingCloser, remember the current state; the Enter methods switch
 * them together with the running animation, and the gap between the two distances leaves them
 * alone. Running is handed to the shared ground movement, and shots go through the bullet manager
 * once AimAndFire has a clear line.
 */
#include "scripts/forces/InfantryController.h"

#include "engine/animation/Animator.h"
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
constexpr float kSightRange = 150;
const Vec3 kAimRaise{0, 1, 0};  // aim at the tank's body rather than its origin
}  // namespace

void InfantryController::Awake() {
  gameManager = scene().FindFirst<GameManager>(true);
  rb = GetComponent<PhysicsBody>();
  thisCollider = GetComponent<Collider>();
}

void InfantryController::Update() {
  if (healthController && healthController->isDead) {
    // Tested before the game check, so a soldier can also die while the main game is not running.
    if (!triggerDeath) Die();
    return;
  }
  if (!gameManager || !gameManager->mainGameIsRunning || !player) return;
  float d = math::Distance(transform().position(), player->position());
  if (d < kShootingDistance) {
    if (!shootingStarted) EnterShooting();
    AimAndFire();
  } else if (d > kRunningDistance) {
    if (!gettingCloser) EnterApproach();
    MoveTowardsTarget(*player);
  } else if (gettingCloser) {
    // Between 30 and 32 the flags decide: at 31 a runner keeps running and a shooter keeps firing,
    // which stops flicker at the border. A soldier that starts in this band has neither flag set
    // and stands idle until the distance leaves it.
    MoveTowardsTarget(*player);
  } else if (shootingStarted) {
    AimAndFire();
  }
}

void InfantryController::Die() {
  triggerDeath = true;
  if (rb) rb->SetKinematic(true);
  if (thisCollider) thisCollider->SetEnabled(false);
  if (audioSource1) audioSource1->Play();
}

void InfantryController::EnterShooting() {
  shootingStarted = true;
  gettingCloser = false;
  if (animator) animator->SetBool("isRunning", false);
}

void InfantryController::EnterApproach() {
  shootingStarted = false;
  gettingCloser = true;
  if (animator) animator->SetBool("isRunning", true);
}

void InfantryController::AimAndFire() {
  float dt = scene().time.deltaTime();
  targetDir = player->position() - transform().position() + kAimRaise;
  Quat look = math::LookRotation(targetDir, math::Up);
  // Gun and body turn towards the same rotation, the gun at four times the body's rate.
  if (gun) gun->SetRotation(math::SmoothRotation(gun->rotation(), look, dt, 20));
  transform().SetRotation(math::SmoothRotation(transform().rotation(), look, dt, 5));
  if (!gunOutput) return;
  auto* physics = scene().Get<PhysicsWorld>();
  Vec3 from = gunOutput->position();
  Vec3 towards = player->position() + kAimRaise - from;
  RaycastHit sight;
  // The ray goes from the muzzle to the tank, not along the barrel, so the line can be clear while
  // the gun is still turning.
  if (!physics || !physics->Raycast(from, math::Normalized(towards), kSightRange, layerMask, sight)) return;
  if (!sight.object || !sight.object->CompareTag("Soldier")) return;
  // Reached only with the tank in sight, so cover pauses the countdown instead of resetting it:
  // with an interval of 4, 3 seconds in view and any time hidden leave 1 second to go.
  shootDelta -= dt;
  if (shootDelta < 0) {
    shootDelta = shootTime;
    Shoot();
  }
}

void InfantryController::MoveTowardsTarget(Transform& theTarget) {
  // The base must be named here, as this method hides the one it calls.
  GroundEnemyMovement::MoveTowardsTarget(*this, rb.Get(), theTarget, moveSpeed);
}

void InfantryController::Shoot() {
  // Checked again because Shoot is also offered as an op and can run without AimAndFire.
  if (bulletManager && player && gunOutput) bulletManager->ShootWithTheDamage(*player, *gunOutput, damage);
}

std::string InfantryController::ValidateAuthoring() const {
  if (!player) return "player is missing: the soldier has no tank to run at";
  if (!gunOutput) return "gunOutput is missing: the soldier has no muzzle to fire from";
  if (!gun) return "gun is missing";
  if (!bulletManager) return "bulletManager is missing: the soldier has no bullets";
  if (!healthController) return "healthController is missing";
  if (!animator) return "animator is missing";
  if (!audioSource1) return "audioSource1 is missing: the soldier has no death sound";
  if (shootTime < 0) return "shootTime must not be negative";
  if (moveSpeed < 0) return "moveSpeed must not be negative";
  // The body and collider are not checked, since Awake looks them up on the soldier itself.
  return ValidateSensors();
}

}  // namespace tl
