#include "scripts/AreaDamager.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/store/SettingsStore.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/PropController.h"

namespace tl {

// Deferred calls outlive a deactivation, so an explosion cut short and shown again within half a
// second would have its new window closed by the old showing's close; each showing owns one.
void AreaDamager::OnEnable() {
  isDamaging = true;
  CancelInvoke("DisableIt");
  Invoke("DisableIt", 0.5f);
}

// At the first activation, once in the object's life: a blast can touch enemies in the very
// physics step that shows it, before any Start would have run. A store without the key (no shop
// run yet) counts as level 1 rather than taking 100 off the blast.
void AreaDamager::Awake() {
  int level = 1;
  if (SettingsStore* store = scene().engine().settings) level = std::max(1, store->GetInt("damageLevel"));
  damage += upDamageAmount * float(level - 1);
}

void AreaDamager::OnTriggerEnter(Collider& other) {
  if (!isDamaging) return;
  SceneObject& obj = other.object();
  if (obj.CompareTag("Enemy"))
    if (auto* health = obj.GetComponent<HealthControllerEnemy>()) health->ReduceHealth(damage, transform(), true);
  if (obj.CompareTag("Prop"))
    if (auto* prop = obj.GetComponent<PropController>()) prop->Explode(false);
}

}  // namespace tl
