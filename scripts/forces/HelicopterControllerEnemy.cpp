/*
 * Runs a helicopter as a chain of one-way flags that Update tests from the last stage to the
 * first: grounded, exploded, dead, in the air, asked to take off. SetTarget stores the target and
 * raises the take-off request; the TakeOff routine then moves the machine over many frames and
 * hands it to Update by setting onAir. From there Update picks Fire or MoveToTarget by distance.
 * Death stops the routine before Explode gives the body to physics, so that script and physics do
 * not both steer it.
 */
#include "scripts/forces/HelicopterControllerEnemy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/Rotator.h"

namespace tl {

namespace {
constexpr float kClimbHeight = 70;
constexpr float kClimbDoneWithin = 2;
constexpr float kFiringTurnRate = 10;
constexpr float kLookAhead = 10;
constexpr float kGroundRayStart = 3;
}  // namespace

// The sensor is a sphere of radius 0.5 in its own units, so half its world scale is its radius;
// the tank is fired on a little beyond where it woke the helicopter.
void HelicopterControllerEnemy::Start() {
  // A sensor scaled to 200 has a radius of 100, which gives a firing distance of 110. Without a
  // sensor the default distance stays.
  if (sensorCollider) shootingDis = sensorCollider->transform().lossyScale().x * 0.5f * 1.1f;
}

// The order of the tests matters: a wreck must not reach the flight code, and death must win over
// a climb or a chase.
void HelicopterControllerEnemy::Update() {
  if (isGrounded) return;
  if (isExploded) {
    Transform& t = transform();
    if (rb) rb->AddForce(t.forward() * forwardForce, ForceMode::Force);
    PhysicsWorld* physics = scene().Get<PhysicsWorld>();
    // The ray starts 3 units above the origin so that it does not begin under the ground; with the
    // default fallingDis of 5 it reaches 2 units below the origin.
    if (physics && physics->Raycast(t.position() + math::Up * kGroundRayStart, -math::Up, fallingDis, groundMask)) {
      if (rb) rb->SetKinematic(true);
      // Ends all further work in Update, so the ground explosion and the delayed switch-off are
      // set going once.
      isGrounded = true;
      if (groundExplosion) groundExplosion->SetActive(true);
      Invoke("DisableParticles", 3.f);
    }
    return;
  }
  if (healthController && healthController->isDead) {
    if (!triggerDeath) {
      triggerDeath = true;
      // Without this the climb would go on writing the position of a falling wreck and set onAir
      // at its end.
      StopAllRoutines();  // a take-off still under way ends where it is
      Explode();
    }
    return;
  }
  if (onAir) {
    if (!targetIsNear) return;
    if (!shootingTarget || !shootingTarget->object().CompareTag("Soldier")) {
      // The tank is gone (destroyed, or retagged at its death): watch for it again.
      if (sensorCollider) sensorCollider->SetEnabled(true);
      // The helicopter stays in the air and hovers where it is until SetTarget raises this again;
      // no second climb is needed.
      targetIsNear = false;
      return;
    }
    if (math::Distance(shootingTarget->position(), transform().position()) < shootingDis) Fire();
    else MoveToTarget();
    return;
  }
  if (takeOff) StartRoutine(TakeOff());
}

void HelicopterControllerEnemy::Fire() {
  Transform& t = transform();
  float dt = scene().time.deltaTime();
  targetDir = shootingTarget->position() - t.position();
  // At 0.02 seconds a frame this closes a fifth of the remaining angle. The clamp matters for
  // frames longer than 0.1 seconds, which would otherwise turn past the tank.
  t.SetRotation(math::Slerp(t.rotation(), math::LookRotation(targetDir, math::Up), math::Clamp01(kFiringTurnRate * dt)));
  // The countdown runs only while the tank is in firing distance, and starts at 0, so the first
  // frame of firing shoots at once. A shootTime of 0 shoots on every frame that takes time.
  shootDelta -= dt;
  if (shootDelta < 0) {
    shootDelta = shootTime;
    Shoot();
  }
}

// Level flight along the nose while the nose swings onto the tank. The turn is scaled by the
// physics step although it runs every frame, as the flight has always been tuned.
void HelicopterControllerEnemy::MoveToTarget() {
  Transform& t = transform();
  Vec3 position = t.position();
  // A point ahead of the nose, not a direction, despite the name. Its height is then set to the
  // helicopter's own, so a nose tipped down at the tank does not lose height.
  forwardDir = position + t.forward() * kLookAhead;
  forwardDir.y = position.y;
  // The step is a fraction of the way to a point 10 units off, so a level nose covers ten times
  // chopperMoveSpeed a second: 0.5 gives 5 units. A tilted nose covers less.
  position = math::Lerp(position, forwardDir, chopperMoveSpeed * scene().time.deltaTime());
  t.SetPosition(position);
  Vec3 toTarget = shootingTarget->position() - position;
  float distance = math::Length(toTarget);
  // Directly on top of the target there is no direction, and the test avoids dividing by zero.
  Vec3 look = distance > 0.00001f ? toTarget / distance : Vec3(0.f);
  targetLook = math::LookRotation(look, math::Up);
  t.SetRotation(math::Slerp(t.rotation(), targetLook, chopperTurnSense * scene().time.fixedDeltaTime));
}

Routine HelicopterControllerEnemy::TakeOff() {
  // Cleared before the first wait, so the next Update does not start another climb for the same
  // request.
  takeOff = false;
  while (currentRotorSpeed < maxRotorSpeed) {
    float dt = scene().time.deltaTime();
    // The spin-up lasts maxRotorSpeed divided by addingSpeedAmount: 1200 at 400 a second takes 3
    // seconds. The rotor is turned by hand here until rotorRotator takes over.
    currentRotorSpeed += dt * addingSpeedAmount;
    if (rotor) rotor->Rotate(math::Up, dt * currentRotorSpeed, Transform::Space::Self);
    co_await NextFrame{};
  }
  if (rotorRotator) rotorRotator->stopRotating = false;
  Vec3 climbTarget = transform().position() + math::Up * kClimbHeight;
  // Each step covers a share of the height still left, so the climb slows and never quite arrives;
  // it ends within 2 units, about 68 up. At a landingSpeed of 1 that takes some 3.6 seconds.
  while (math::Distance(transform().position(), climbTarget) > kClimbDoneWithin) {
    transform().SetPosition(math::Lerp(transform().position(), climbTarget, landingSpeed * scene().time.deltaTime()));
    co_await NextFrame{};
  }
  // Set last, because from here Update writes the position too.
  onAir = true;
}

void HelicopterControllerEnemy::SetTarget(Transform& enemy) {
  shootingTarget = &enemy;
  targetIsNear = true;
  if (!onAir) takeOff = true;
}

// The guns alternate, the second one first.
void HelicopterControllerEnemy::Shoot() {
  // The turn passes to the other gun even when a flash is missing.
  if (rightGun) {
    if (shootParticle1) shootParticle1->Play();
    rightGun = false;
  } else {
    if (shootParticle2) shootParticle2->Play();
    rightGun = true;
  }
  if (sensorAudioSource) sensorAudioSource->Play();
}

void HelicopterControllerEnemy::Explode() {
  isExploded = true;
  // The body must leave kinematic mode first, or the forward force in Update would not move it.
  if (rb) rb->SetKinematic(false);
  if (rotorRotator) rotorRotator->stopRotating = true;
  if (explosionParticle) explosionParticle->SetActive(true);
  for (auto& r : renderers)
    if (r) r->SetSharedMaterial(burnedMat);
  Vec3 position = transform().position();
  for (auto& part : partsRb) {
    if (!part) continue;
    // The offset is not normalised, so far parts fly harder: at a force of 100, a part 2 units out
    // gets an impulse of 200 and one half a unit out gets 50.
    dir = part->transform().position() - position;
    part->SetKinematic(false);
    part->AddForce(dir * explosionForce, ForceMode::Impulse);
  }
}

void HelicopterControllerEnemy::DisableParticles() {
  if (explosionParticle) explosionParticle->SetActive(false);
}

// The flight needs its body, health, rotor and sensor; without them the helicopter would stand
// forever or crash the moment it is hit.
std::string HelicopterControllerEnemy::ValidateAuthoring() const {
  // Parts, particles, renderers and sound are not asked for, since the code skips each one that is
  // absent.
  if (!rb) return "rb is missing: the helicopter falls through its own physics body";
  if (!healthController) return "healthController is missing: the helicopter could never die";
  if (!sensorCollider) return "sensorCollider is missing: it sets the firing distance";
  if (!rotor || !rotorRotator) return "rotor and rotorRotator are both needed to spin the rotor";
  if (groundMask.value == 0u) return "groundMask is empty: a falling wreck would never meet the ground";
  if (shootTime < 0) return "shootTime must not be negative";
  if (fallingDis <= 0) return "fallingDis must be above 0";
  return {};
}

void HelicopterControllerEnemy::Describe(TypeBuilder<HelicopterControllerEnemy>& t) {
  using H = HelicopterControllerEnemy;
  t.Field("shootTime", &H::shootTime)
      .Field("forwardForce", &H::forwardForce)
      .State("shootingDis", &H::shootingDis)
      .Field("fallingDis", &H::fallingDis)
      .State("shootDelta", &H::shootDelta)
      .State("isExploded", &H::isExploded)
      .State("isGrounded", &H::isGrounded)
      .State("triggerDeath", &H::triggerDeath)
      .State("onAir", &H::onAir)
      .State("targetIsNear", &H::targetIsNear)
      .State("takeOff", &H::takeOff)
      .State("targetDir", &H::targetDir)
      .Field("rb", &H::rb)
      .Field("rotorRotator", &H::rotorRotator)
      .Field("explosionParticle", &H::explosionParticle)
      .Field("groundExplosion", &H::groundExplosion)
      .Field("renderers", &H::renderers)
      .Field("burnedMat", &H::burnedMat)
      .Field("healthController", &H::healthController)
      .Field("groundMask", &H::groundMask)
      .Field("sensorCollider", &H::sensorCollider)
      .State("currentRotorSpeed", &H::currentRotorSpeed)
      .State("maxRotorSpeed", &H::maxRotorSpeed)
      .Field("addingSpeedAmount", &H::addingSpeedAmount)
      .Field("landingSpeed", &H::landingSpeed)
      .Field("rotor", &H::rotor)
      .Field("chopperMoveSpeed", &H::chopperMoveSpeed)
      .Field("chopperTurnSense", &H::chopperTurnSense)
      .State("targetLook", &H::targetLook)
      .State("forwardDir", &H::forwardDir)
      .State("shootingTarget", &H::shootingTarget)
      .Field("partsRb", &H::partsRb)
      .Field("explosionForce", &H::explosionForce)
      .State("dir", &H::dir)
      .Field("shootParticle1", &H::shootParticle1)
      .Field("shootParticle2", &H::shootParticle2)
      .Field("sensorAudioSource", &H::sensorAudioSource)
      .State("rightGun", &H::rightGun);
  // Update passes the name DisableParticles to Invoke; keep the two spellings alike.
  t.Op("Shoot", &H::Shoot).Op("Explode", &H::Explode).Op("DisableParticles", &H::DisableParticles);
}

}  // namespace tl
