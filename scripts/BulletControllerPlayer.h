// A machine-gun bullet of the tank: it hurts only enemies (the "Enemy" tag), through their health.
#pragma once
#include "scripts/BulletControllerBase.h"

namespace tl {

class BulletControllerPlayer : public BulletControllerBase {
 public:
  static void Describe(TypeBuilder<BulletControllerPlayer>& t) { DescribeBullet(t); }

 protected:
  void DamageStruck(SceneObject& struck) override;
};

}  // namespace tl
