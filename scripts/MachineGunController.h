// A bought machine gun on the tank: while it has a target it turns towards it and every 0.15
// seconds fires one pooled bullet at it from its muzzle, carrying the gun's damage.
#pragma once
#include "scripts/AutoTurret.h"

namespace tl {

class BulletManagerPlayer;

class MachineGunController : public AutoTurret {
 public:
  Ref<Transform> gunOutput;
  Ref<BulletManagerPlayer> bulletManager;
  float damage = 0;

  void Shoot();
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<MachineGunController>& t);

 protected:
  float TurnRate() const override { return 20; }
  void OnCountdown() override { Shoot(); }
};

}  // namespace tl
