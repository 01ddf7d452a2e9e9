// The blast of a main-gun explosion: for half a second after each activation, every enemy that
// enters its trigger volume takes the blast's damage and every prop bursts.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class AreaDamager : public Behaviour {
 public:
  float damage = 1000;        // raised once by the stored damage level
  bool isDamaging = false;
  float upDamageAmount = 100; // per damage level above the first

  void OnEnable() override;
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void DisableIt() { isDamaging = false; }
  static void Describe(TypeBuilder<AreaDamager>& t) {
    t.State("damage", &AreaDamager::damage)
        .State("isDamaging", &AreaDamager::isDamaging)
        .State("upDamageAmount", &AreaDamager::upDamageAmount);
    t.Op("DisableIt", &AreaDamager::DisableIt);
  }
};

}  // namespace tl
