// An enemy helicopter: it waits on its pad with the rotor still until its sensor sees the tank,
// spins up and climbs 70 units, then flies level at the tank, turning to face it, and within
// firing distance hangs in place and fires its two guns in turn (muzzle flashes and sound only:
// it hurts nothing). Killed, it throws off its parts, burns black and falls nose-forward until its
// ground ray meets the ground. It runs every frame and keeps flying whether or not a level is in
// play.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class PhysicsBody;
class Collider;
class MeshRenderer;
class ParticleEffect;
class AudioSource;
class Rotator;
class HealthControllerEnemy;

class HelicopterControllerEnemy : public Behaviour {
 public:
  float shootTime = 0;
  float forwardForce = 1500;
  float shootingDis = 500;  // replaced at start from the sensor's size
  float fallingDis = 5;
  float shootDelta = 0;
  bool isExploded = false;
  bool isGrounded = false;
  bool triggerDeath = false;
  bool onAir = false;
  bool targetIsNear = false;
  bool takeOff = false;
  Vec3 targetDir{0.f};
  Ref<PhysicsBody> rb;
  Ref<Rotator> rotorRotator;
  Ref<SceneObject> explosionParticle;
  Ref<SceneObject> groundExplosion;
  std::vector<Ref<MeshRenderer>> renderers;
  std::string burnedMat;
  Ref<HealthControllerEnemy> healthController;
  LayerMask groundMask{0u};
  Ref<Collider> sensorCollider;
  float currentRotorSpeed = 0;
  float maxRotorSpeed = 1200;  // fixed in code: the spin-up ends here
  float addingSpeedAmount = 1;
  float landingSpeed = 0;
  Ref<Transform> rotor;
  float chopperMoveSpeed = 50;
  float chopperTurnSense = 2;
  Quat targetLook{1, 0, 0, 0};
  Vec3 forwardDir{0.f};
  Ref<Transform> shootingTarget;
  std::vector<Ref<PhysicsBody>> partsRb;
  float explosionForce = 100;
  Vec3 dir{0.f};
  Ref<ParticleEffect> shootParticle1, shootParticle2;
  Ref<AudioSource> sensorAudioSource;
  bool rightGun = false;

  void Start() override;
  void Update() override;
  void SetTarget(Transform& enemy);
  void Shoot();
  void Explode();
  void DisableParticles();
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<HelicopterControllerEnemy>& t);

 private:
  void Fire();
  void MoveToTarget();
  Routine TakeOff();
};

}  // namespace tl
