// The jeep: a light armoured car with a mounted gun that fires half as fast as the carrier's, and
// four spinning wheels that stop when it is destroyed.
#pragma once
#include <vector>

#include "scripts/forces/ArmouredCarController.h"

namespace tl {

class Rotator;

class HummerControllerEnemy : public ArmouredCarController {
 public:
  std::vector<Ref<Rotator>> wheelRotators;

  HummerControllerEnemy() {
    damage = 10;
    shootTime = 0.3f;
  }
  static void Describe(TypeBuilder<HummerControllerEnemy>& t);

 protected:
  void OnWreck() override;
};

}  // namespace tl
