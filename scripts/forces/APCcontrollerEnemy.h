// The armoured personnel carrier: an eight-wheeled armoured car with a fast-firing turret.
#pragma once
#include "scripts/forces/ArmouredCarController.h"

namespace tl {

class APCcontrollerEnemy : public ArmouredCarController {
 public:
  APCcontrollerEnemy() {
    damage = 20;
    shootTime = 0.15f;
  }
  static void Describe(TypeBuilder<APCcontrollerEnemy>& t);
};

}  // namespace tl
