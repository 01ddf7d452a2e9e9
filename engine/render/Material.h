// A material: a shader and the values of its named properties (floats, integers, colours,
// vectors, textures by name) plus its shader keywords. Renderers draw with shared materials from
// the MaterialLibrary or with their own copies. Setting a property or keyword that the shader does
// not use is kept but changes nothing on screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Shader.h"

namespace tl {

class Material {
 public:
  struct Value {
    std::string name;
    Shader::Kind kind = Shader::Kind::Float;
    Vec4 value{0.f};
    std::string texture;
  };

  Material() = default;  // no shader: a plain bag of properties
  explicit Material(const Shader* shader, std::string name = {});

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const Shader* shader() const { return shader_; }
  // Switches shader: properties of the new shader start at its defaults unless this material
  // already held a value of the same name.
  void SetShader(const Shader* shader);

  // Whether the shader has the property (without a shader: whether a value was ever set).
  bool HasProperty(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;  // 0 when unknown
  void SetInt(std::string_view name, int v);
  int GetInt(std::string_view name) const;
  void SetColor(std::string_view name, const Color& c);
  Color GetColor(std::string_view name) const;  // (0, 0, 0, 0) when unknown
  void SetVector(std::string_view name, const Vec4& v);
  Vec4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::string_view textureName);
  const std::string& GetTexture(std::string_view name) const;  // empty when unknown

  // Shorthands for the main colour "_Color" and the main texture "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  const std::string& mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::string_view textureName) { SetTexture("_MainTex", textureName); }
  // Whether "_MainTex" names a texture other than plain white (a white one changes no colour, so
  // the renderer draws such a material without looking it up).
  bool samplesMainTexture() const { return samplesMainTexture_; }
  // Offset and tiling of the main texture (the track treads scroll through the offset).
  Vec2 mainTextureOffset{0.f};
  Vec2 mainTextureScale{1.f};

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  void SetKeyword(std::string_view keyword, bool on) { on ? EnableKeyword(keyword) : DisableKeyword(keyword); }
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& enabledKeywords() const { return keywords_; }
  // One bit per keyword of the shader (bit i for shader keyword i), for the GL program.
  uint32_t keywordMask() const { return keywordMask_; }

  // Draw order: below 2500 opaque, from 2500 on blended after the opaque pass. -1 means the
  // shader's queue.
  int renderQueue() const;
  void SetRenderQueue(int q) { renderQueue_ = q; }

  // Every value, the shader's properties first in the shader's order.
  const std::vector<Value>& values() const { return values_; }

 private:
  Value* Find(std::string_view name);
  const Value* Find(std::string_view name) const;
  Value& FindOrAdd(std::string_view name, Shader::Kind kind);
  void RefreshKeywordMask();
  void RefreshMainTexture();

  std::string name_;
  const Shader* shader_ = nullptr;
  std::vector<Value> values_;
  std::vector<std::string> keywords_;
  uint32_t keywordMask_ = 0;
  bool samplesMainTexture_ = false;
  int renderQueue_ = -1;
};

}  // namespace tl
