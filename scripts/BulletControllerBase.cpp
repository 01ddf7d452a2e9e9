#include "scripts/BulletControllerBase.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "scripts/Enabler.h"

namespace tl {

void BulletControllerBase::FixedUpdate() {
  Transform& t = transform();
  t.SetPosition(t.position() + t.forward() * bulletspeed * scene().time.deltaTime());
  auto* physics = scene().Get<PhysicsWorld>();
  hit = RaycastHit{};
  // Triggers count: a living armoured car is one (no other trigger sits on a bullet's layers).
  if (!physics || !physics->Raycast(t.position(), t.forward(), rayDis, layerMask, hit, QueryTriggers::Collide)) return;
  if (hit.object) DamageStruck(*hit.object);
  if (hitEnabler) hitEnabler->EnableObject(t);
  object().SetActive(false);
}

// Every strike ends in a hit effect, so a bullet without an effect pool is an authoring slip that
// would otherwise show nothing where the shot landed.
std::string BulletControllerBase::ValidateAuthoring() const {
  if (!hitEnabler) return "hitEnabler is missing: every bullet shows its hit through an effect pool";
  if (rayDis < 0) return "rayDis must not be negative";
  return {};
}

}  // namespace tl
