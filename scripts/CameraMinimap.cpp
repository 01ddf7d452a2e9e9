/*
 * Closes part of the horizontal gap to the target each frame, and stays put without one.
 */
#include "scripts/CameraMinimap.h"

#include "engine/core/Scene.h"

namespace tl {

void CameraMinimap::Update() {
  if (!target) return;
  Vec3 p = transform().position();
  Vec3 t = target->position();
  // Taking the camera's own y leaves the blend no height to change.
  Vec3 d{t.x, p.y, t.z};
  float k = math::Clamp01(scene().time.deltaTime() * 10.f);
  transform().SetPosition(p + (d - p) * k);
}

void CameraMinimap::Describe(TypeBuilder<CameraMinimap>& t) { t.Field("target", &CameraMinimap::target); }

}  // namespace tl
