/*
 * Polls the health every frame and, on the first one that reads dead, repaints the renderers found
 * under the object and switches the effect on.
 */
#include "scripts/WreckOnDeath.h"

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

void WreckOnDeath::Update() {
  // Without a health reference nothing ever burns; once wrecked is set, each later frame ends
  // here.
  if (wrecked || !health || !health->isDead) return;
  wrecked = true;
  std::vector<MeshRenderer*> parts;  // once per vehicle, at its death
  object().GetComponentsInChildren(parts, false);
  for (MeshRenderer* r : parts)
    r->SetSharedMaterial(burnedMaterial);
  if (wreckEffect) wreckEffect->SetActive(true);
}

void WreckOnDeath::Describe(TypeBuilder<WreckOnDeath>& t) {
  t.Field("health", &WreckOnDeath::health)
      .Field("wreckEffect", &WreckOnDeath::wreckEffect)
      .Field("burnedMaterial", &WreckOnDeath::burnedMaterial)
      .Field("wrecked", &WreckOnDeath::wrecked);
}

}  // namespace tl
