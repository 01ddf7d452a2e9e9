// A rifle soldier: 5 hit points a bullet, at the interval the scene sets (4 seconds unless told).
#pragma once
#include "scripts/forces/InfantryController.h"

namespace tl {

class RiflemanControllerEnemy : public InfantryController {
 public:
  RiflemanControllerEnemy() : InfantryController(5, 4) {}
  static void Describe(TypeBuilder<RiflemanControllerEnemy>& t);
};

}  // namespace tl
