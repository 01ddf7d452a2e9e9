/*
 * Drives an anti-tank gun from the physics step. The distance to the player, set against a range
 * that shrinks while the line of fire is blocked, picks one of three behaviours: aim and fire,
 * push closer, or hold. The engaged flag carries the choice between steps and settles what happens
 * just beyond the range. Death overrides all of this and starts the wreck sequence once.
 */
#include "scripts/AntitankController.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/RagdollManager.h"

namespace tl {

namespace {
constexpr float kHoldBand = 2;  // above the range by less than this, the crew keeps its state
// Sight is tested only within 62 units of the player (range 60 at most, plus the band), so the ray
// reaches well past the target.
constexpr float kSightReach = 150;
constexpr float kBlockedStep = 5;
}  // namespace

void AntitankController::Awake() {
  gameManager = scene().FindFirst<GameManager>(true);
  rb = object().GetComponent<PhysicsBody>();
}

void AntitankController::FixedUpdate() {
  // Tested before the game state, so a gun that dies while the main game is not running still gets
  // its death sequence.
  if (healthController && healthController->isDead) {
    if (!triggerDeath) HandleDeath();
    return;
  }
  if (!gameManager || !gameManager->mainGameIsRunning) return;
  // A gun authored without a target has nothing to push towards (the load refuses one).
  if (!player) return;
  float d = math::Distance(transform().position(), player->position());
  float range = FiringRange();
  // With the full range of 60, a target at 59 is fired on and one at 63 is pursued. At 61 a crew
  // already engaged holds, while one still pushing keeps moving until it is under 60, so small
  // movements at the edge do not flip the state.
  if (d < range) FiringPosition();
  else if (d > range + kHoldBand) Pushing();
  else if (!engaged) MoveTowardsTarget(*this, rb.Get(), *player, moveSpeed);
  else Holding();
}

void AntitankController::HandleDeath() {
  // Set at once, because FixedUpdate comes here on each step until it is true.
  triggerDeath = true;
  StartRoutine(Die(*this, rb, healthController));
  // Detached first, so that the crewmen do not ride the wreck's lift and spin.
  if (antiman1) antiman1->SetParent(nullptr, true);
  if (antiman2) antiman2->SetParent(nullptr, true);
  Transform& muzzle = gunOutput ? *gunOutput : transform();
  if (ragdoll1) ragdoll1->ToggleRagdoll(true, muzzle, true);
  if (ragdoll2) ragdoll2->ToggleRagdoll(true, muzzle, true);
  if (audioSource1) audioSource1->Play();
}

// Called only when engaged has to flip, so the animators are written on a change of state and not
// on every step.
void AntitankController::SetPushing(bool pushing) {
  engaged = !pushing;
  if (antimanAnimator1) antimanAnimator1->SetBool("isPushing", pushing);
  if (antimanAnimator2) antimanAnimator2->SetBool("isPushing", pushing);
}

// Needs a non-null player, which FixedUpdate checks. A ray that hits nothing returns false with
// blocked also false, so a miss neither fires nor shrinks the range.
bool AntitankController::SeesTarget(bool& blocked) const {
  blocked = false;
  auto* physics = scene().Get<PhysicsWorld>();
  if (!physics || !gunOutput) return false;
  Vec3 from = gunOutput->position();
  RaycastHit hit;
  if (!physics->Raycast(from, player->position() + math::Up - from, kSightReach, layerMask, hit)) return false;
  if (hit.object && hit.object->CompareTag("Soldier")) return true;
  blocked = true;
  return false;
}

// Runs only on steps with a clear line, so a blocked line pauses the count and does not reset it.
// From the initial values the first shot takes just over 1 s of clear line, later ones just over 4
// s.
void AntitankController::CountDown(float dt) {
  shootDelta -= dt;
  if (shootDelta < 0) {
    shootDelta = shootTime;
    Shoot();
  }
}

void AntitankController::FiringPosition() {
  float dt = scene().time.deltaTime();
  if (!engaged) SetPushing(false);
  Vec3 muzzle = gunOutput ? gunOutput->position() : transform().position();
  targetDir = player->position() + math::Up - muzzle;
  // Turns by a share of the remaining angle: 0.4 of it for a dt of 0.02. The clamp stops a dt
  // above 0.05 from overshooting.
  if (gun) gun->SetRotation(math::Slerp(gun->rotation(), math::LookRotation(targetDir, math::Up), math::Clamp01(20.f * dt)));
  bool blocked = false;
  if (SeesTarget(blocked)) {
    addingDis = 0;
    CountDown(dt);
  } else if (blocked) {
    // Blocked at distance 58, the range drops from 60 to 55; 58 is now beyond 55 + 2, so the next
    // step pushes, and firing resumes only under 55.
    addingDis += kBlockedStep;
  }
}

void AntitankController::Pushing() {
  float dt = scene().time.deltaTime();
  if (engaged) SetPushing(true);
  // Eases the barrel back in line with its parent while the gun is on the move.
  if (gun) gun->SetLocalRotation(math::Slerp(gun->localRotation(), math::Identity, math::Clamp01(turnSpeed * dt)));
  MoveTowardsTarget(*this, rb.Get(), *player, moveSpeed);
}

void AntitankController::Holding() {
  float dt = scene().time.deltaTime();
  targetDir = player->position() - transform().position() + math::Up;
  Quat look = math::LookRotation(targetDir, math::Up);
  if (gun) gun->SetRotation(math::Slerp(gun->rotation(), look, math::Clamp01(20.f * dt)));
  transform().SetRotation(math::Slerp(transform().rotation(), look, math::Clamp01(5.f * dt)));
  bool blocked = false;
  // Unlike FiringPosition, this ignores blocked and leaves addingDis as it is.
  if (SeesTarget(blocked)) CountDown(dt);
}

void AntitankController::Shoot() {
  if (bulletManager && player && gunOutput) bulletManager->ShootWithTheDamage(*player, *gunOutput, damage);
}

void AntitankController::DebugDamage(int amount) {
  if (healthController) healthController->ReduceHealth(float(amount), transform(), true);
}

// Returns the first problem found, or an empty string when there is none. The crew, ragdoll,
// animator and audio references are not checked here, since their uses test for null.
std::string AntitankController::ValidateAuthoring() const {
  if (!player) return "player is not set: the crew has no target";
  if (!healthController) return "healthController is not set: the gun could never die";
  if (!gun) return "gun is not set: nothing to aim";
  if (!gunOutput) return "gunOutput is not set: shots need a muzzle";
  if (!bulletManager) return "bulletManager is not set: the gun could not fire";
  if (std::string s = ValidateSensors(); !s.empty()) return s;
  return {};
}

void AntitankController::Describe(TypeBuilder<AntitankController>& t) {
  using C = AntitankController;
  using M = GroundEnemyMovement;
  using W = WreckSequence;
  t.State("shootDelta", &C::shootDelta)
      .State("shootTime", &C::shootTime)
      .State("addingDis", &C::addingDis)
      .State("engaged", &C::engaged)
      .State("triggerDeath", &C::triggerDeath)
      .State("targetDir", &C::targetDir)
      .State("rb", &C::rb)
      .Field("gunOutput", &C::gunOutput)
      .Field("gun", &C::gun)
      .Field("player", &C::player)
      .Field("antiman1", &C::antiman1)
      .Field("antiman2", &C::antiman2)
      .Field("layerMask", &C::layerMask)
      .Field("healthController", &C::healthController)
      .Field("ragdoll1", &C::ragdoll1)
      .Field("ragdoll2", &C::ragdoll2)
      .Field("antimanAnimator1", &C::antimanAnimator1)
      .Field("antimanAnimator2", &C::antimanAnimator2)
      .Field("audioSource1", &C::audioSource1)
      .State("gameManager", &C::gameManager)
      .Field("moveSpeed", &C::moveSpeed)
      .Field("turnSpeed", &M::turnSpeed);
  DescribeAvoidance(t);
  t.Field("bulletManager", &C::bulletManager)
      .Field("damage", &C::damage)
      .Field("fireParticle", &W::fireParticle)
      .Field("explosionParticle", &W::explosionParticle)
      .Field("force", &W::force)
      .Field("torqueForce", &W::torqueForce)
      .Field("thisRenderer", &W::thisRenderer)
      .Field("burnedMat", &W::burnedMat);
  t.Op("Shoot", &C::Shoot).Op("DebugDamage", &C::DebugDamage);
}

}  // namespace tl
