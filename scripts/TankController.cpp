/*
 * Splits the tank's work between two clocks. Update turns the stick into currentSpeed, rotValue
 * and the turret angles and measures the pull to the ground, while FixedUpdate spends the stored
 * values on the body, so the two meet only in member fields. GameManager picks the branch in
 * Update: aiming when fpsView is set, driving otherwise. Two routines run beside them: Update
 * starts Die once when the health reads dead, and Shoot starts Reload, which locks the fire button
 * until the cover has emptied.
 */
#include "scripts/TankController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"
#include "engine/store/PlayerSettings.h"
#include "engine/store/SettingsStore.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/PropController.h"
#include "scripts/ShellManager.h"
#include "scripts/JoystickManager.h"

namespace tl {

void TankController::Awake() {
  rb = GetComponent<PhysicsBody>();
  // The tracks scroll their own copies of the tread material; made now, as the scene loads,
  // rather than in the first frame of play.
  for (auto* chain : {&chainRenderer1, &chainRenderer2})
    if (*chain) (*chain)->material();
  gameManager = scene().FindFirst<GameManager>(true);
  // A stored 1 under "tankGun0" switches on tankGuns[0], and so on by index; any other value
  // leaves that gun as the scene has it.
  if (SettingsStore* store = scene().engine().settings)
    for (size_t i = 0; i < tankGuns.size(); ++i)
      if (store->GetInt("tankGun" + std::to_string(i)) == 1 && tankGuns[i]) tankGuns[i]->SetActive(true);
}

void TankController::Update() {
  // Stands before the check for a running game, so a death is still acted on when play has
  // stopped. The flag is set before the routine starts, which keeps later frames from starting a
  // second one.
  if (healthController && healthController->isDead && !triggerDeath) {
    triggerDeath = true;
    StartRoutine(Die());
  }
  groundPull = 0;  // out of play nothing pulls; Grounding sets it again while in play
  if (!gameManager || !gameManager->mainGameIsRunning) return;
  float dt = scene().time.deltaTime();
  Vec3 mainDir = joystickManager ? joystickManager->mainDir : Vec3(0.f);
  if (gameManager->fpsView) {
    // X and Y name the axis of the turn, not of the stick: forward and back pitch the gun, left
    // and right swing the turret. At turretSpeed 10, a stick value of 1 and a frame of 0.02 s give
    // 0.2.
    turretValueX = mainDir.z * turretSpeed * dt;
    turretValueY = mainDir.x * turretSpeed * dt;
    TurretRotation();
  } else {
    Input* input = scene().engine().input;
    // With no input held these defaults stand, so the tank eases to a stop at stoppingSpeed
    // instead of halting at once.
    float target = 0, rate = stoppingSpeed;
    // Keys or a stick held count as a held finger, so desktop players drive at the same rates.
    if (input && (input->GetPointer() || glm::length(input->MoveAxis()) > 0.f)) {
      // Only forward drive is scaled by speedLimit. With speedFactor 1 and a limit of 0.1, full
      // forward aims for 0.1 but full reverse still for -1, so the tank can back away from
      // whatever its sensor met.
      target = mainDir.z * speedFactor;
      if (mainDir.z > 0) target *= speedLimit;
      rate = acceleration;
    }
    currentSpeed = math::Smooth(currentSpeed, target, dt, rate);
    // The yaw is applied by every physics step, so it is a turn per step: taken from the frame
    // time it made the hull turn twice as fast at 30 frames per second as at 60. The authored
    // rates were tuned at 60, hence that frame time here, at every frame rate.
    rotValue = mainDir.x * rotSpeed * kTunedFrameTime;

    if (output && crosshair)
      if (Camera* cam = Camera::Main(scene())) {
        // The aim point is brought to screen coordinates first, since the crosshair is placed
        // there; it then eases towards that spot rather than jumping when the ray meets something
        // nearer or farther.
        Vec3 s = cam->WorldToScreenPoint(AimPoint());
        Vec3 old = crosshair->position();
        crosshair->SetPosition(math::Smooth(old, s, dt, stoppingSpeed));
      }
    // While driving, the gun sinks back to its rest angle by a share dt of what is left: from -20,
    // a frame of 0.02 s leads to -19.6. The clamp keeps a frame longer than a second from
    // overshooting zero.
    currentTurretAngle = currentTurretAngle + (0.f - currentTurretAngle) * math::Clamp01(dt);
    if (turret) turret->SetLocalRotation(math::AngleAxis(currentTurretAngle, math::Right));
    if (turretBody) turretBody->SetLocalRotation(math::Slerp(turretBody->localRotation(), math::Identity, dt));
  }
  // Idling keeps a volume of 0.03, and a speed of 1 gives 0.23. The absolute value makes reverse
  // sound like forward.
  if (audioSource2) audioSource2->SetVolume(std::fabs(currentSpeed) / 5.f + 0.03f);
  // Dust grows with speed up to a ceiling: at the defaults of 50 and 20, a speed of 1 gives 2.5,
  // and 20 or more gives the full 50.
  float rate = maxEmissionRate * math::Clamp01(std::fabs(currentSpeed) / speedThreshold);
  if (dustParticle1) dustParticle1->emissionRate = rate;
  if (dustParticle2) dustParticle2->emissionRate = rate;
  Grounding();
}

// output must be set before this is called, as Update makes sure; a missing physics world or an
// empty ray gives the far end.
Vec3 TankController::AimPoint() const {
  Vec3 from = output->position(), along = output->forward();
  auto* physics = scene().Get<PhysicsWorld>();
  RaycastHit hit;
  // Triggers count, as for the shell: a living armoured car is one, and the crosshair must sit on it.
  if (physics && physics->Raycast(from, along, outputRayDis, crosshairMask, hit, QueryTriggers::Collide))
    return hit.point;
  // Nothing within reach: the crosshair still shows where the gun points, at the ray's far end,
  // rather than staying wherever it was put for one window size.
  return from + along * outputRayDis;
}

void TankController::TurretRotation() {
  // Subtracting makes a forward stick lower the angle. At -19.9 a turretValueX of 0.2 would reach
  // -20.1 and is held at -20.
  currentTurretAngle = math::Clamp(currentTurretAngle - turretValueX, -20.f, 10.f);
  // The pitch is set outright from the stored angle, so its limits hold however often this runs;
  // the swing below is added to the present rotation and has no limit.
  if (turret) turret->SetLocalRotation(math::AngleAxis(currentTurretAngle, math::Right));
  if (turretBody) turretBody->Rotate(math::Up, turretValueY, Transform::Space::Self);
}

void TankController::FixedUpdate() {
  // Every step gets the same pull: added once per frame, it would act once per frame, more at
  // high frame rates and less at low ones.
  if (rb && groundPull > 0) rb->AddForce(Vec3(0.f, -groundPull, 0.f), ForceMode::Force);
  TankMovement();
  TankRotation();
  MoveChain();
}

void TankController::TankMovement() {
  if (!rb) return;
  // No step time enters here: a currentSpeed of 0.5 moves the hull 0.5 on every physics step, so a
  // change of the step length changes the real speed.
  moveDir = transform().forward() * currentSpeed;
  rb->MovePosition(rb->position() + moveDir);
}

void TankController::TankRotation() {
  if (!rb) return;
  // Multiplying on the right turns the hull about its own up axis, also on a slope. With rotSpeed
  // 10 and full stick, one step turns it by 10/60, about 0.167.
  rot = math::AngleAxis(rotValue, math::Up);
  rb->MoveRotation(rb->rotation() * rot);
}

void TankController::MoveChain() {
  for (auto* chain : {&chainRenderer1, &chainRenderer2})
    if (*chain) (*chain)->SetMainTextureOffset(Vec2(0.f, currentSpeed * chainSpeed));
}

// Looks along the hull's own down direction but measures the gap in world height. When the ray
// finds nothing, onGround keeps its last value and groundPull stays at the zero that Update has
// just set.
void TankController::Grounding() {
  auto* physics = scene().Get<PhysicsWorld>();
  if (physics) {
    RaycastHit hit;
    Vec3 pos = transform().position();
    if (physics->Raycast(pos, -transform().up(), outputRayDis, crosshairMask, hit)) {
      float h = pos.y - hit.point.y;
      if (h > 1.f) {
        // The pull grows with the gap: at 1.5 above the hit and groundForce 10 it is 15, while a
        // gap of 1 or less counts as standing and gets none.
        groundPull = h * groundForce;
        onGround = false;
      } else {
        onGround = true;
      }
    }
  }
  // skidIsOn remembers what the effects were last told, so they are started or stopped only when
  // onGround changes, not on every frame.
  if (onGround && !skidIsOn) {
    skidIsOn = true;
    if (skidMark1) skidMark1->emitting = true;
    if (skidMark2) skidMark2->emitting = true;
    if (dustParticle) dustParticle->Play();
  } else if (!onGround && skidIsOn) {
    skidIsOn = false;
    if (skidMark1) skidMark1->emitting = false;
    if (skidMark2) skidMark2->emitting = false;
    if (dustParticle) dustParticle->Stop();
  }
}

// Chooses one set of track effects by index and makes it the one that Update and Grounding drive.
// Each list is checked by itself, so a short list or an empty slot keeps the effect already in
// use.
void TankController::SetMovingEffects(int whichState) {
  if (whichState < 0) return;
  size_t i = size_t(whichState);
  if (i < dusts1.size() && dusts1[i]) { dusts1[i]->object().SetActive(true); dustParticle1 = dusts1[i]; }
  if (i < dusts2.size() && dusts2[i]) { dusts2[i]->object().SetActive(true); dustParticle2 = dusts2[i]; }
  if (i < skids1.size() && skids1[i]) { skids1[i]->object().SetActive(true); skidMark1 = skids1[i]; }
  if (i < skids2.size() && skids2[i]) { skids2[i]->object().SetActive(true); skidMark2 = skids2[i]; }
}

// Entering the aiming view makes the body kinematic and stops the drive. rotValue has to be
// cleared here too: the aiming branch of Update never writes it, and FixedUpdate would go on
// turning the hull by the last value.
void TankController::TankFPSstate(bool state) {
  if (rb) rb->SetKinematic(state);
  if (state) currentSpeed = 0;
  turretValueY = 0;
  rotValue = 0;
}

// Raising the rate shortens the wait: the first upgrade takes it from 0.3 to 0.325, and a reload
// from about 3.3 s to 3.1 s.
void TankController::UpgradeReload() { reloadSpeed += reloadUpAmount; }

void TankController::UpgradeArmor() {
  if (healthController) healthController->maxHealth += upHealthAmount;
}

// Does not ask whether a reload is running; the rate of fire rests on the button that Reload
// disables, so a caller other than that button must keep the pace itself.
void TankController::Shoot() {
  if (shellManager && output) shellManager->Shoot(*output);
  if (shootParticle) {
    // Read again for every shot, so a changed preference shows at the next one.
    if (const Preferences* p = scene().engine().preferences) shootParticle->alphaCap = p->FlashCap();
    shootParticle->Play();
  }
  if (bodyAnimator) bodyAnimator->SetTrigger("recoil");
  if (audioSource1) audioSource1->Play();
  StartRoutine(Reload());
  if (gameManager && gameManager->tutorial) {
    gameManager->HandTutState(3, false);
    gameManager->HandTutState(4, true);
  }
}

Routine TankController::Reload() {
  if (shootButton) shootButton->interactable = false;
  if (shootBtnCover) shootBtnCover->fillAmount = 1;
  float fillAmount = 1;
  while (fillAmount > 0) {
    // The cover empties by reloadSpeed per second, whatever the frame rate.
    fillAmount -= scene().time.deltaTime() * reloadSpeed;
    if (shootBtnCover) shootBtnCover->fillAmount = fillAmount;
    co_await NextFrame{};
  }
  if (shootButton) shootButton->interactable = true;
  // The last step usually ends a little below zero, for instance 0.003 less 0.005, so the cover is
  // set to exactly empty.
  if (shootBtnCover) shootBtnCover->fillAmount = 0;
}

// Counted from the start, the burned material comes at 0.1 s, the fire at 0.6 s and the final
// freeze at 4.6 s.
Routine TankController::Die() {
  if (explosionParticle) explosionParticle->SetActive(true);
  if (rb) {
    // The aiming view may have left the body kinematic, and a kinematic body does not answer to an
    // impulse, so this must come first.
    rb->SetKinematic(false);
    rb->AddForce(Vec3(0.f, deathForce, 0.f), ForceMode::Impulse);
  }
  // ArmouredCarController::Attack keeps a target only while its tag is "Soldier", so cars aiming
  // at this object let go at their next step.
  object().tag = "Untagged";
  co_await WaitSeconds{0.1f};
  for (auto& r : thisRenderer)
    if (r) r->SetSharedMaterial(burnedMat);
  co_await WaitSeconds{0.5f};
  if (fireParticle) fireParticle->SetActive(true);
  co_await WaitSeconds{4.f};
  if (rb) rb->SetKinematic(true);
}

// Tag and component must both match: a "Prop" without a PropController is left alone.
void TankController::OnCollisionEnter(const Collision& collision) {
  if (!collision.object) return;
  SceneObject& other = *collision.object;
  if (other.CompareTag("Prop"))
    if (auto* prop = other.GetComponent<PropController>()) prop->ExplodeWithHit(transform());
  if (other.CompareTag("Enemy"))
    if (auto* health = other.GetComponent<HealthControllerEnemy>()) health->Hit(transform());
}

// Names are written by hand beside the member pointers, so renaming a member does not rename its
// entry.
void TankController::Describe(TypeBuilder<TankController>& t) {
  t.Field("acceleration", &TankController::acceleration)
      .Field("stoppingSpeed", &TankController::stoppingSpeed)
      .Field("rotSpeed", &TankController::rotSpeed)
      .Field("chainSpeed", &TankController::chainSpeed)
      .Field("turretSpeed", &TankController::turretSpeed)
      .Field("outputRayDis", &TankController::outputRayDis)
      .State("currentSpeed", &TankController::currentSpeed)
      .State("rotValue", &TankController::rotValue)
      .Field("speedFactor", &TankController::speedFactor)
      .Field("speedLimit", &TankController::speedLimit)
      .Field("tankGuns", &TankController::tankGuns)
      .Field("turretBody", &TankController::turretBody)
      .Field("turret", &TankController::turret)
      .Field("output", &TankController::output)
      .Field("crosshair", &TankController::crosshair)
      .Field("chainRenderer1", &TankController::chainRenderer1)
      .Field("chainRenderer2", &TankController::chainRenderer2)
      .Field("joystickManager", &TankController::joystickManager)
      .Field("dustParticle1", &TankController::dustParticle1)
      .Field("dustParticle2", &TankController::dustParticle2)
      .Field("maxEmissionRate", &TankController::maxEmissionRate)
      .Field("speedThreshold", &TankController::speedThreshold)
      .Field("crosshairMask", &TankController::crosshairMask)
      .Field("audioSource1", &TankController::audioSource1)
      .Field("audioSource2", &TankController::audioSource2)
      .Field("healthController", &TankController::healthController)
      .Field("shellManager", &TankController::shellManager)
      .State("triggerDeath", &TankController::triggerDeath)
      .State("currentTurretAngle", &TankController::currentTurretAngle)
      .Field("groundForce", &TankController::groundForce)
      .Field("dusts1", &TankController::dusts1)
      .Field("dusts2", &TankController::dusts2)
      .Field("skids1", &TankController::skids1)
      .Field("skids2", &TankController::skids2)
      .Field("shootParticle", &TankController::shootParticle)
      .Field("dustParticle", &TankController::dustParticle)
      .Field("bodyAnimator", &TankController::bodyAnimator)
      .Field("skidMark1", &TankController::skidMark1)
      .Field("skidMark2", &TankController::skidMark2)
      .State("onGround", &TankController::onGround)
      .State("skidIsOn", &TankController::skidIsOn)
      .Field("shootButton", &TankController::shootButton)
      .Field("shootBtnCover", &TankController::shootBtnCover)
      .Field("explosionParticle", &TankController::explosionParticle)
      .Field("fireParticle", &TankController::fireParticle)
      .Field("deathForce", &TankController::deathForce)
      .Field("thisRenderer", &TankController::thisRenderer)
      .Field("burnedMat", &TankController::burnedMat);
  t.Op("Shoot", &TankController::Shoot)
      .Op("TankMovement", &TankController::TankMovement)
      .Op("UpgradeWheels", &TankController::UpgradeWheels)
      .Op("UpgradeReload", &TankController::UpgradeReload)
      .Op("UpgradeArmor", &TankController::UpgradeArmor)
      .Op("SetMovingEffects", &TankController::SetMovingEffects);
  t.State("turretValueX", &TankController::turretValueX);
  t.State("turretValueY", &TankController::turretValueY);
  t.State("rb", &TankController::rb);
  t.State("gameManager", &TankController::gameManager);
  t.State("moveDir", &TankController::moveDir);
  t.State("rot", &TankController::rot);
  // These three are registered with State, like the running values, and not with Field, like the
  // tuning ones, in keeping with their values being fixed in code.
  t.State("reloadSpeed", &TankController::reloadSpeed);
  t.State("reloadUpAmount", &TankController::reloadUpAmount);
  t.State("upHealthAmount", &TankController::upHealthAmount);
}

}  // namespace tl
