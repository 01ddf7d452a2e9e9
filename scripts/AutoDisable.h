// Switches its object off a fixed time after each activation, so pooled effects (explosions,
// sparks, muzzle flashes) return to their ring once they have played.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class AutoDisable : public Behaviour {
 public:
  float lifetime = 2;

  void OnEnable() override { Invoke("DisableIt", lifetime); }
  void OnDisable() override { CancelInvoke("DisableIt"); }
  void DisableIt() { object().SetActive(false); }
  static void Describe(TypeBuilder<AutoDisable>& t) {
    t.Field("lifetime", &AutoDisable::lifetime);
    t.Op("DisableIt", &AutoDisable::DisableIt);
  }
};

}  // namespace tl
