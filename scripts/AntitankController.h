// The anti-tank gun and its two-man crew: while the level runs, the crew pushes the gun towards the
// tank until it is within range, then swings the barrel onto it and fires a heavy shot every 4 s of
// clear line. A blocked line makes the crew close in by shrinking the range 5 units per physics
// step; the first clear line restores it. At death the crewmen fall away limp and the gun burns out.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "scripts/GroundEnemyMovement.h"
#include "scripts/WreckSequence.h"

namespace tl {

class PhysicsBody;
class AudioSource;
class Animator;
class BulletManagerEnemy;
class HealthControllerEnemy;
class GameManager;
class RagdollManager;

class AntitankController : public Behaviour, public GroundEnemyMovement, public WreckSequence {
 public:
  float shootDelta = 1;
  float shootTime = 4;  // fixed, not authored
  float addingDis = 0;  // the firing range is 60 - addingDis
  bool engaged = false;
  bool triggerDeath = false;
  Vec3 targetDir{0.f};
  Ref<PhysicsBody> rb;
  Ref<Transform> gunOutput;
  Ref<Transform> gun;
  Ref<Transform> player;
  Ref<Transform> antiman1, antiman2;
  LayerMask layerMask;
  Ref<HealthControllerEnemy> healthController;
  Ref<RagdollManager> ragdoll1, ragdoll2;
  Ref<Animator> antimanAnimator1, antimanAnimator2;
  Ref<AudioSource> audioSource1;
  Ref<GameManager> gameManager;
  float moveSpeed = 0;  // distance per physics step
  Ref<BulletManagerEnemy> bulletManager;
  float damage = 0;

  void Awake() override;
  void FixedUpdate() override;
  void Shoot();
  // For scripted runs: a blow of `amount` to the gun's health, as an explosion of its own.
  void DebugDamage(int amount);
  float FiringRange() const { return 60.f - addingDis; }
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<AntitankController>& t);

 private:
  void HandleDeath();
  void FiringPosition();
  void Pushing();
  void Holding();
  // The line from the muzzle to the tank: true when it reaches a "Soldier", `blocked` when
  // something else stands in it.
  bool SeesTarget(bool& blocked) const;
  void CountDown(float dt);
  void SetPushing(bool pushing);
};

}  // namespace tl
