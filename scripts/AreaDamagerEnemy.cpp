#include "scripts/AreaDamagerEnemy.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/PropController.h"

namespace tl {

// Deferred calls outlive a deactivation: a blast shown again within a second would have its new
// window closed early by the old showing's call, so each showing owns the only one.
void AreaDamagerEnemy::OnEnable() {
  howManyDamaged = 0;
  isDamaging = true;
  CancelInvoke("DisableIt");
  Invoke("DisableIt", 1.f);
}

void AreaDamagerEnemy::OnTriggerEnter(Collider& other) {
  if (!isDamaging || howManyDamaged > 3) return;
  SceneObject& obj = other.object();
  if (obj.CompareTag("Soldier")) {
    if (auto* health = obj.GetComponent<HealthControllerPlayer>()) health->ReduceHealth(damage, transform(), true);
    howManyDamaged += 1;
  }
  if (obj.CompareTag("Prop"))
    if (auto* prop = obj.GetComponent<PropController>()) prop->Explode(true);
}

std::string AreaDamagerEnemy::ValidateAuthoring() const {
  if (damage < 0) return "damage must not be negative";
  return {};
}

}  // namespace tl
