/*
 * Enters the light into the scene's RenderWorld while it is enabled and takes it out on disable;
 * in a scene without a RenderWorld both calls do nothing.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

// Normalized again, so that the result has unit length whatever forward() returns.
Vec3 Light::direction() const { return math::Normalized(transform().forward()); }

void Light::OnEnable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
}
void Light::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
}

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("shadowDistance", &Light::shadowDistance);
}

}  // namespace tl
