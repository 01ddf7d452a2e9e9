// One linked GL program with its uniforms looked up once after linking. Material properties bind
// to the uniform of the same name ("_Color", "_MainTex", ...); textures take units in order.
#pragma once
#include <epoxy/gl.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace tl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;

  // Compiles and links; `shader` names the material properties the program reads (their
  // defaults fill in for a material that lacks one).
  bool Build(std::string name, const std::string& vertex, const std::string& fragment, const Shader* shader,
             std::string& error);
  GLuint id() const { return id_; }
  const std::string& name() const { return name_; }
  GLint Uniform(std::string_view name) const;  // -1 when the program has no such uniform

  // The frame's well-known uniforms.
  struct Common {
    GLint viewProj = -1, view = -1, proj = -1, invViewProj = -1;
    GLint cameraPos = -1, lightDir = -1, lightColor = -1, ambient = -1;
    GLint fogColor = -1, fogParams = -1, shadowMap = -1, shadowMatrix = -1, shadowParams = -1;
    GLint keywords = -1, mainTexST = -1;
    GLint specular = -1;  // the highlight worked out from "_Glossiness" once per material bind
    GLint sunDisc = -1;   // the cosines of the sun's disc edges, from "_SunSize" once per material bind
  } u;

  // Sets every material uniform of this program from `m` (its value, else the default), binding
  // textures from unit 0 on through `texture(name)`.
  template <class TextureFn>
  void ApplyMaterial(const Material& m, TextureFn texture) const;

 private:
  struct Slot {
    std::string name;
    Shader::Kind kind;
    Vec4 value;
    std::string texture;
    GLint location;
    int unit;
  };
  void Apply(const Shader::Kind kind, GLint loc, int unit, const Vec4& v, GLuint tex) const;

  std::string name_;
  GLuint id_ = 0;
  std::vector<std::pair<std::string, GLint>> uniforms_;
  std::vector<Slot> slots_;
  // The material's value of a float property, else the shader's default.
  float FloatOf(const Material& m, std::string_view name, float fallback) const;

  float defaultGlossiness_ = 0.f;  // the shader's "_Glossiness" for a material without one
  float defaultSunSize_ = 0.f;     // the shader's "_SunSize" for a material without one
};


template <class TextureFn>
void GlProgram::ApplyMaterial(const Material& m, TextureFn texture) const {
  for (const Slot& s : slots_) {
    const Material::Value* found = nullptr;
    for (auto& v : m.values())
      if (v.name == s.name) { found = &v; break; }
    if (s.kind == Shader::Kind::Texture) {
      const std::string& name = found && !found->texture.empty() ? found->texture : s.texture;
      Apply(s.kind, s.location, s.unit, s.value, texture(name));
    } else {
      Apply(s.kind, s.location, s.unit, found ? found->value : s.value, 0);
    }
  }
  // Values the shader would otherwise work out from a uniform for every pixel.
  if (u.specular >= 0) {
    float gloss = FloatOf(m, "_Glossiness", defaultGlossiness_);
    gloss = gloss < 0.f ? 0.f : (gloss > 1.f ? 1.f : gloss);
    // The exponent runs from 4 (dull) to 2048 (polished); the strength grows with it.
    glUniform2f(u.specular, std::exp2(gloss * 9.f + 2.f), gloss * 0.6f);
  }
  if (u.sunDisc >= 0) {
    // The disc fades in from its rim at the full size to its core at eight tenths of it. Without
    // a sun the edges lie beyond every cosine, so the disc's ramp stays at nought.
    const float size = FloatOf(m, "_SunSize", defaultSunSize_);
    if (size > 0.f) glUniform3f(u.sunDisc, std::cos(size), std::cos(size * 0.8f), 1.f);
    else glUniform3f(u.sunDisc, 2.f, 3.f, 0.f);
  }
  if (u.keywords >= 0) glUniform1i(u.keywords, GLint(m.keywordMask()));
  if (u.mainTexST >= 0)
    glUniform4f(u.mainTexST, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x, m.mainTextureOffset.y);
}

}  // namespace tl
