// A gunner posted on a tower: woken by its sensor when the tank comes near, it turns its spine
// onto the tank while the tank is within shooting distance and sounds a shot at a fixed
// interval. Its shots are sound only; it never hurts the tank. At death its laser goes out.
// While it aims, its laser sight runs from the rifle straight at the tank; otherwise the sight
// lies along the rifle as authored.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

class GameManager;

class TowermanControllerEnemy : public Behaviour {
 public:
  float shootingDistance = 40;
  float shootDelta = 0;
  float shootTime = 1.4f;  // fixed: not set in the scene
  bool soldierIsNear = false;
  bool triggerDeath = false;
  Ref<Transform> spine;
  Ref<Transform> shootingTarget;
  Vec3 targetDir{0.f};
  Ref<Collider> sensorCollider;
  Ref<HealthControllerEnemy> healthController;
  Ref<GameManager> gameManager;
  Ref<SceneObject> laser;
  Ref<AudioSource> sensorAudioSource;

  void Awake() override;
  void Update() override;
  void SetTarget(Transform& enemy);
  void Shoot();
  Vec3 TargetPos() const;
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<TowermanControllerEnemy>& t);

 private:
  // Turns the laser sight onto the target's position, or back along the rifle when there is none.
  void AimLaser(const Transform* target);

  Quat laserRestRotation_ = math::Identity;  // the sight's authored pose on the rifle
};

}  // namespace tl
