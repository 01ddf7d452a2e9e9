// What the tank's two kinds of self-aiming gun share: while a level is in play, a gun that its
// sensor has handed a target turns towards a point 1 unit above it and acts every `shootTime`
// seconds; once the target stops being an enemy the gun lets it go so the sensor can hand over
// the next one; with no target the barrel swings back to where it is mounted. The countdown only
// runs while the gun is on a live target, so it resumes where it was at the next one.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class AudioSource;
class GameManager;

class AutoTurret : public Behaviour {
 public:
  float shootDelta = 0;
  float shootTime = 0.15f;  // fixed in code
  bool engaged = false;
  bool hasTarget = false;  // the sensor has handed over a target and waits for it to leave
  Vec3 targetDir{0.f};
  Ref<Transform> gun;
  Ref<AudioSource> audioSource1;
  Ref<Transform> shootingTarget;

  void Awake() override;
  void Update() override;
  void SetTarget(Transform& enemy);
  std::string ValidateAuthoring() const override;

 protected:
  // How fast the barrel follows the target, as a fraction per second of the remaining turn.
  virtual float TurnRate() const = 0;
  // Each time the countdown runs out on a live target.
  virtual void OnCountdown() = 0;
  // Every frame on a live target, and every frame without one (before the barrel returns).
  virtual void WhileOnTarget() {}
  virtual void WhileIdle() {}

  template <class T>
  static void DescribeTurret(TypeBuilder<T>& t) {
    t.State("shootDelta", &AutoTurret::shootDelta)
        .State("shootTime", &AutoTurret::shootTime)
        .State("engaged", &AutoTurret::engaged)
        .State("hasTarget", &AutoTurret::hasTarget)
        .State("targetDir", &AutoTurret::targetDir)
        .Field("gun", &AutoTurret::gun)
        .Field("audioSource1", &AutoTurret::audioSource1)
        .State("gameManager", &AutoTurret::gameManager)
        .State("shootingTarget", &AutoTurret::shootingTarget);
  }

 private:
  Ref<GameManager> gameManager;
};

}  // namespace tl
