// A vehicle's burn-out: once its health reads dead, its parts turn to the burned material and its
// smoke and fire start. Vehicles without a death sequence of their own use it.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/io/TypeBuilder.h"

namespace tl {

class HealthControllerEnemy;

class WreckOnDeath : public Behaviour {
 public:
  Ref<HealthControllerEnemy> health;
  Ref<SceneObject> wreckEffect;  // inactive until the death
  std::string burnedMaterial = "Burned";
  bool wrecked = false;

  void Update() override;
  static void Describe(TypeBuilder<WreckOnDeath>& t);
};

}  // namespace tl
