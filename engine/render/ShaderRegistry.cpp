#include "engine/render/ShaderRegistry.h"

namespace tl {

ShaderRegistry::ShaderRegistry() {
  // Lit: colour times texture under the sun, sky ambient and fog; receives shadows. The emission
  // colour only adds light while the "_EMISSION" keyword is on, so a glow can be switched cheaply.
  Shader lit("Lit", Shader::Usage::Surface, "Lit");
  lit.ColorProperty("_Color", {1, 1, 1, 1})
      .Texture("_MainTex", "white")
      .ColorProperty("_EmissionColor", {0, 0, 0, 1})
      .Range("_Glossiness", 0.2f, 0.f, 1.f)
      .Keyword("_EMISSION");
  Register(std::move(lit));

  // Unlit: colour times texture, no lighting; blended when "_ALPHABLEND_ON" is on or the
  // material's queue is transparent.
  Shader unlit("Unlit", Shader::Usage::Surface, "Unlit");
  unlit.ColorProperty("_Color", {1, 1, 1, 1}).Texture("_MainTex", "white").Keyword("_ALPHABLEND_ON");
  Register(std::move(unlit));

  // Sky: a vertical gradient from the ground colour through the horizon to the zenith, with a
  // soft sun disc where the directional light comes from.
  Shader sky("Sky", Shader::Usage::Sky, "Sky", 1000);
  sky.ColorProperty("_SkyColor", {0.28f, 0.50f, 0.85f, 1})
      .ColorProperty("_HorizonColor", {0.80f, 0.86f, 0.92f, 1})
      .ColorProperty("_GroundColor", {0.42f, 0.40f, 0.37f, 1})
      .Range("_Exponent", 0.6f, 0.05f, 8.f)
      .Range("_SunSize", 0.04f, 0.f, 0.3f);
  Register(std::move(sky));

  // Particle: soft camera-facing sprites, alpha blended, or added to the picture with "_ADDITIVE"
  // (fire, sparks, muzzle flashes).
  Shader particle("Particle", Shader::Usage::Particle, "Particle", 3000);
  particle.ColorProperty("_TintColor", {1, 1, 1, 1}).Texture("_MainTex", "smoke").Keyword("_ADDITIVE");
  Register(std::move(particle));
}

const Shader* ShaderRegistry::Find(std::string_view name) const {
  for (auto& s : shaders_)
    if (s->name == name) return s.get();
  return nullptr;
}

const Shader& ShaderRegistry::Register(Shader shader) {
  for (auto& s : shaders_)
    if (s->name == shader.name) {
      *s = std::move(shader);
      return *s;
    }
  shaders_.push_back(std::make_unique<Shader>(std::move(shader)));
  return *shaders_.back();
}

}  // namespace tl
