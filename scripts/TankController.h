// The player's tank: drives from the joystick in the third-person view, aims the turret in the
// first-person view, keeps to the ground, and runs its tracks, dust, skid marks and engine sound.
// Speeds are displacements per physics step, as the drive has always been tuned.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class GameManager;
class JoystickManager;
class PhysicsBody;
class MeshRenderer;
class ParticleEffect;
class TrailRenderer;
class AudioSource;
class Animator;
class Image;
class Button;
class ShellManager;
class HealthControllerPlayer;

class TankController : public Behaviour {
 public:
  float acceleration = 10;
  float stoppingSpeed = 2;
  float rotSpeed = 10;
  float chainSpeed = 0;
  float turretSpeed = 10;
  float outputRayDis = 100;
  float currentSpeed = 0;
  float rotValue = 0;
  float turretValueX = 0;
  float turretValueY = 0;
  float speedFactor = 1;
  float speedLimit = 1;
  bool triggerDeath = false;
  std::vector<Ref<SceneObject>> tankGuns;
  Ref<Transform> turretBody;
  Ref<Transform> turret;
  Ref<Transform> output;
  Ref<Transform> crosshair;
  Ref<MeshRenderer> chainRenderer1, chainRenderer2;
  Ref<JoystickManager> joystickManager;
  Ref<ParticleEffect> dustParticle1, dustParticle2;
  float maxEmissionRate = 50;
  float speedThreshold = 20;
  LayerMask crosshairMask{~0u};
  Ref<AudioSource> audioSource1;  // gun shot
  Ref<AudioSource> audioSource2;  // engine
  Ref<HealthControllerPlayer> healthController;
  Vec3 moveDir{0.f};
  Quat rot{1, 0, 0, 0};
  float currentTurretAngle = 0;
  float groundForce = 10;
  std::vector<Ref<ParticleEffect>> dusts1, dusts2;
  std::vector<Ref<TrailRenderer>> skids1, skids2;
  Ref<ParticleEffect> shootParticle;
  Ref<ParticleEffect> dustParticle;
  Ref<ShellManager> shellManager;
  Ref<Animator> bodyAnimator;
  Ref<TrailRenderer> skidMark1, skidMark2;
  bool onGround = false;
  bool skidIsOn = false;
  Ref<Button> shootButton;
  Ref<Image> shootBtnCover;
  float reloadSpeed = 0.3f;       // fixed in code
  float reloadUpAmount = 0.025f;  // fixed in code
  Ref<SceneObject> explosionParticle;
  Ref<SceneObject> fireParticle;
  float deathForce = 0;
  std::vector<Ref<MeshRenderer>> thisRenderer;
  std::string burnedMat;
  float upHealthAmount = 500;  // fixed in code
  // The frame time the turn rate is reckoned at: the hull turns rotSpeed x this per physics step.
  static constexpr float kTunedFrameTime = 1.f / 60.f;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  void TurretRotation();
  // What the gun is aimed at: the first thing the aiming ray strikes, else the ray's far end.
  Vec3 AimPoint() const;
  void TankMovement();
  void TankRotation();
  void MoveChain();
  void Grounding();
  void SetMovingEffects(int whichState);
  void TankFPSstate(bool state);
  void SpeedLimit(bool state) { speedLimit = state ? 0.1f : 1.f; }
  void UpgradeWheels() { speedFactor += 0.1f; }
  void UpgradeReload();
  void UpgradeArmor();
  void Shoot();
  void OnCollisionEnter(const Collision& collision) override;

  PhysicsBody* body() const { return rb.Get(); }
  static void Describe(TypeBuilder<TankController>& t);

 private:
  Routine Reload();
  Routine Die();
  Ref<PhysicsBody> rb;
  Ref<GameManager> gameManager;
  float groundPull = 0;  // downward force of the latest ground check, applied by every physics step
};

}  // namespace tl
