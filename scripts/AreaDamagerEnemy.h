// An enemy explosion's blast: for one second after each activation, the first four contacts with
// the tank each take the blast's damage; props it touches are shaken but stay whole.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class AreaDamagerEnemy : public Behaviour {
 public:
  float damage = 100;
  bool isDamaging = false;
  int howManyDamaged = 0;

  void OnEnable() override;
  void OnTriggerEnter(Collider& other) override;
  void DisableIt() { isDamaging = false; }
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<AreaDamagerEnemy>& t) {
    t.Field("damage", &AreaDamagerEnemy::damage)
        .State("isDamaging", &AreaDamagerEnemy::isDamaging)
        .State("howManyDamaged", &AreaDamagerEnemy::howManyDamaged);
    t.Op("DisableIt", &AreaDamagerEnemy::DisableIt);
  }
};

}  // namespace tl
