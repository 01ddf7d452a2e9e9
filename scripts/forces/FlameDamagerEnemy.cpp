#include "scripts/forces/FlameDamagerEnemy.h"

#include "engine/physics/Collider.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

namespace {
constexpr float kPulseLength = 0.1f;
}

// A switch-off still pending from an earlier pulse would cut this one short: each pulse owns one.
void FlameDamagerEnemy::OnEnable() {
  CancelInvoke("DisableIt");
  Invoke("DisableIt", kPulseLength);
}

void FlameDamagerEnemy::OnTriggerEnter(Collider& other) {
  SceneObject& struck = other.object();
  if (!struck.CompareTag("Enemy")) return;
  if (auto* health = struck.GetComponent<HealthControllerEnemy>()) health->ReduceHealth(damage, transform(), false);
}

void FlameDamagerEnemy::DisableIt() { object().SetActive(false); }

std::string FlameDamagerEnemy::ValidateAuthoring() const {
  if (damage < 0) return "damage must not be negative";
  return {};
}

void FlameDamagerEnemy::Describe(TypeBuilder<FlameDamagerEnemy>& t) {
  t.Field("damage", &FlameDamagerEnemy::damage);
  t.Op("DisableIt", &FlameDamagerEnemy::DisableIt);
}

}  // namespace tl
