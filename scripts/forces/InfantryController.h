// What rifle and rocket soldiers share: a soldier runs at the tank until it is closer than 30,
// then stands, turns body and gun onto the tank and fires at a fixed interval while it sees it;
// the 2-unit band up to 32 keeps whichever it was doing. At death it freezes, loses its collider
// and plays its death sound; the limp body belongs to the ragdoll that its health sets off.
// The twins differ only in their shot's damage and whether the scene sets the interval.
#pragma once
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/GroundEnemyMovement.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

class PhysicsBody;
class Collider;
class GameManager;

class InfantryController : public Behaviour, public GroundEnemyMovement {
 public:
  // Beyond 32 a soldier runs, inside 30 it shoots; between them it keeps its state.
  static constexpr float kShootingDistance = 30;
  static constexpr float kRunningDistance = 32;

  float shootDelta = 0;
  float damage = 0;
  float shootTime = 4;
  bool shootingStarted = false;
  bool gettingCloser = false;
  bool triggerDeath = false;
  Ref<Transform> player;
  Ref<Transform> gunOutput;
  Ref<Transform> gun;
  Vec3 targetDir{0.f};
  Ref<PhysicsBody> rb;
  Ref<Collider> thisCollider;
  Ref<BulletManagerEnemy> bulletManager;
  Ref<Animator> animator;
  Ref<HealthControllerEnemy> healthController;
  LayerMask layerMask;
  Ref<AudioSource> audioSource1;
  Ref<GameManager> gameManager;
  float moveSpeed = 0;

  void Awake() override;
  void Update() override;
  void MoveTowardsTarget(Transform& theTarget);
  void AvoidProps() { GroundEnemyMovement::AvoidProps(*this); }
  void Shoot();
  std::string ValidateAuthoring() const override;

 protected:
  InfantryController(float fixedDamage, float startShootTime) : damage(fixedDamage), shootTime(startShootTime) {}
  template <class T>
  static void DescribeInfantry(TypeBuilder<T>& t) {
    t.State("shootDelta", &InfantryController::shootDelta)
        .State("damage", &InfantryController::damage)
        .State("shootingStarted", &InfantryController::shootingStarted)
        .State("gettingCloser", &InfantryController::gettingCloser)
        .State("triggerDeath", &InfantryController::triggerDeath)
        .Field("player", &InfantryController::player)
        .Field("gunOutput", &InfantryController::gunOutput)
        .Field("gun", &InfantryController::gun)
        .State("targetDir", &InfantryController::targetDir)
        .State("rb", &InfantryController::rb)
        .State("thisCollider", &InfantryController::thisCollider)
        .Field("bulletManager", &InfantryController::bulletManager)
        .Field("animator", &InfantryController::animator)
        .Field("healthController", &InfantryController::healthController)
        .Field("layerMask", &InfantryController::layerMask)
        .Field("audioSource1", &InfantryController::audioSource1)
        .State("gameManager", &InfantryController::gameManager)
        .Field("moveSpeed", &InfantryController::moveSpeed);
    DescribeMovement(t);
    t.Op("Shoot", &InfantryController::Shoot);
  }

 private:
  void EnterShooting();
  void EnterApproach();
  void AimAndFire();
  void Die();
};

}  // namespace tl
