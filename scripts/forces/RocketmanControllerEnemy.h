// A rocket soldier: its rocket is a bullet that carries no damage itself, every 4 seconds (fixed);
// what hurts the tank is the blast that the rocket's hit effect carries.
#pragma once
#include "scripts/forces/InfantryController.h"

namespace tl {

class RocketmanControllerEnemy : public InfantryController {
 public:
  RocketmanControllerEnemy() : InfantryController(0, 4) {}
  static void Describe(TypeBuilder<RocketmanControllerEnemy>& t);
};

}  // namespace tl
