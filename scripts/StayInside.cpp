/*
 * Update puts the marker back over its parent and LateUpdate then limits its distance, so each
 * frame's limit is worked out from the parent's current place, not from last frame's rim position.
 */
#include "scripts/StayInside.h"

#include <glm/geometric.hpp>

#include "engine/core/Scene.h"
#include "scripts/CameraMinimap.h"

namespace tl {

void StayInside::Start() {
  if (MinimapCam) return;
  if (CameraMinimap* cam = scene().FindFirst<CameraMinimap>(true)) MinimapCam = &cam->transform();
}

void StayInside::Update() {
  Transform* parent = transform().parent();
  if (!parent) return;
  parentPos = parent->position();
  parentPos.y = transform().position().y;
  transform().SetPosition(parentPos);
}

void StayInside::LateUpdate() {
  Transform* cam = MinimapCam.Get();
  if (!cam) return;
  const Vec3 centre = cam->localPosition() - Vec3(0, 0.5f, 0);
  const Vec3 offset = transform().position() - centre;
  const float d = glm::length(offset);
  // Rescaling the offset keeps its direction and makes its length MinimapSize: with a size of 10,
  // an offset of (30, 0, 0) becomes (10, 0, 0).
  if (d > MinimapSize && d > 0) transform().SetPosition(centre + offset * (MinimapSize / d));
}

void StayInside::Describe(TypeBuilder<StayInside>& t) {
  t.Field("MinimapCam", &StayInside::MinimapCam);
  t.Field("MinimapSize", &StayInside::MinimapSize);
  t.State("parentPos", &StayInside::parentPos);
}

}  // namespace tl
