// What the carrier and the jeep share: patrol between the level's points until the sensor sees the
// tank, then drive at it, hold the heading inside 30 units while the turret tracks and fires on a
// clear line, give up at 60 units or when the tank is no longer a target, and burn out when the
// health reads dead. The two differ in their fire rate, damage, field order and wheels.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "scripts/GroundEnemyMovement.h"
#include "scripts/WreckSequence.h"

namespace tl {

class PhysicsBody;
class Collider;
class AudioSource;
class BulletManagerEnemy;
class HealthControllerEnemy;
class GameManager;

class ArmouredCarController : public Behaviour, public GroundEnemyMovement, public WreckSequence {
 public:
  float stoppingDistance = 30;
  float damage = 20;
  float speed = 0;  // distance per physics step
  float shootDelta = 0;
  float shootTime = 0.15f;  // fixed by each kind, not authored
  bool engaged = false;
  bool triggerDeath = false;
  Ref<Transform> gunOutput;
  Ref<Transform> gun;
  Ref<Transform> shootingTarget;
  Ref<PhysicsBody> rb;
  Vec3 targetDir{0.f};
  Ref<BulletManagerEnemy> bulletManager;
  Ref<HealthControllerEnemy> healthController;
  Ref<Collider> sensorCollider;
  Ref<Collider> thisCollider;
  LayerMask layerMask;
  Ref<GameManager> gameManager;
  int currentPoint = 0;
  int totalPoints = 0;
  Ref<AudioSource> sensorAudioSource;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void SetTarget(Transform& enemy);
  void Shoot();
  // The sensor's report: a "Soldier" collider inside the volume becomes the target.
  void SensorEntered(Collider& other, Collider& sensor);
  // For scripted runs: a blow of `amount` to this car's health, as an explosion of its own.
  void DebugDamage(int amount);
  std::string ValidateAuthoring() const override;

 protected:
  template <class T>
  static void DescribeOps(TypeBuilder<T>& t) {
    t.Op("Shoot", &ArmouredCarController::Shoot).Op("DebugDamage", &ArmouredCarController::DebugDamage);
  }
  // The jeep stops its wheels here.
  virtual void OnWreck() {}

 private:
  void Patrol();
  void Attack();
  void Disengage();
  void MoveTowardsTarget(Transform& theTarget);
  void MoveAroundTarget();
  void AimAndFire();
  int PickPatrolPoint() const;
  // The game manager's own list of patrol points, shared rather than copied.
  const std::vector<Ref<Transform>>* points = nullptr;
};

}  // namespace tl
