/*
 * Lists the environment settings in the scene's RenderWorld while enabled, and looks the sky
 * material up by name on first request, keeping the pointer until a setter replaces it or asks for
 * a new lookup.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderWorld.h"

namespace tl {

Material* RenderSettings::skyMaterial() {
  if (!resolved_) {
    // Set even when nothing is found, so a missing name is not searched for on every call.
    resolved_ = true;
    if (auto* w = scene().Get<RenderWorld>()) sky_ = w->materials().Find(skyMaterialName);
  }
  return sky_;
}

void RenderSettings::SetSkyMaterial(Material* m) {
  sky_ = m;
  resolved_ = true;
  // The name follows the pointer, so the described field matches the material in use; null empties
  // it.
  skyMaterialName = m ? m->name() : std::string();
}

void RenderSettings::SetSkyMaterial(std::string_view name) {
  skyMaterialName.assign(name);
  resolved_ = false;
}

void RenderSettings::OnEnable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
}
void RenderSettings::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
}

void RenderSettings::Describe(TypeBuilder<RenderSettings>& t) {
  t.Field("skyMaterial", &RenderSettings::skyMaterialName);
  t.Field("ambientColor", &RenderSettings::ambientColor);
  t.Field("fog", &RenderSettings::fog);
  t.Field("fogMode", &RenderSettings::fogMode);
  t.Field("fogColor", &RenderSettings::fogColor);
  t.Field("fogDensity", &RenderSettings::fogDensity);
  t.Field("fogStart", &RenderSettings::fogStart);
  t.Field("fogEnd", &RenderSettings::fogEnd);
}

}  // namespace tl
