// A bought flame thrower on the tank: while it has a target it turns towards it, burns with its
// flame and sound, and every 0.15 seconds opens the damage volume where the flame reaches. The
// flame goes out at the first frame in play without a target; when play stops it is left as it is.
#pragma once
#include "scripts/AutoTurret.h"

namespace tl {

class ParticleEffect;

class FlameThrower : public AutoTurret {
 public:
  bool flameisOn = false;
  Ref<SceneObject> damager;  // carries a FlameDamagerEnemy; inactive between pulses
  Ref<ParticleEffect> flameParticle;

  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<FlameThrower>& t);

 protected:
  float TurnRate() const override { return 10; }
  void OnCountdown() override;
  void WhileOnTarget() override;
  void WhileIdle() override;
};

}  // namespace tl
