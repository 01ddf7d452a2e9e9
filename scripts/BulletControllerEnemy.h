// An enemy bullet: it hurts only the player's tank (the "Soldier" tag) through the tank's health.
#pragma once
#include "scripts/BulletControllerBase.h"

namespace tl {

class BulletControllerEnemy : public BulletControllerBase {
 public:
  static void Describe(TypeBuilder<BulletControllerEnemy>& t) { DescribeBullet(t); }

 protected:
  void DamageStruck(SceneObject& struck) override;
};

}  // namespace tl
