// The flame thrower's damage volume, where the flame reaches: each time the flame thrower switches
// it on, every enemy collider inside (or coming in) takes its damage once, and a tenth of a
// second later it switches itself off until the next pulse.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class FlameDamagerEnemy : public Behaviour {
 public:
  float damage = 100;

  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;
  void DisableIt();
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<FlameDamagerEnemy>& t);
};

}  // namespace tl
