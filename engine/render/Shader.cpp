/*
 * Fills a shader's property and keyword lists in call order and finds entries by a linear scan.
 * Duplicates are not rejected: the first of two equal names is the one found.
 */
#include "engine/render/Shader.h"

namespace tl {

Shader& Shader::Float(std::string n, float v) {
  properties.push_back({std::move(n), Kind::Float, Vec4(v, 0, 0, 0), {}, 0, 0});
  return *this;
}
Shader& Shader::Int(std::string n, int v) {
  properties.push_back({std::move(n), Kind::Int, Vec4(float(v), 0, 0, 0), {}, 0, 0});
  return *this;
}
Shader& Shader::Range(std::string n, float v, float lo, float hi) {
  // The default is stored as given, not clamped to lo and hi.
  properties.push_back({std::move(n), Kind::Range, Vec4(v, 0, 0, 0), {}, lo, hi});
  return *this;
}
Shader& Shader::ColorProperty(std::string n, const Color& c) {
  properties.push_back({std::move(n), Kind::Color, c.ToVec4(), {}, 0, 0});
  return *this;
}
Shader& Shader::Vector(std::string n, const Vec4& v) {
  properties.push_back({std::move(n), Kind::Vector, v, {}, 0, 0});
  return *this;
}
Shader& Shader::Texture(std::string n, std::string defaultTexture) {
  properties.push_back({std::move(n), Kind::Texture, Vec4(0.f), std::move(defaultTexture), 0, 0});
  return *this;
}
Shader& Shader::Keyword(std::string k) {
  keywords.push_back(std::move(k));
  return *this;
}

int Shader::PropertyIndex(std::string_view n) const {
  for (size_t i = 0; i < properties.size(); ++i)
    if (properties[i].name == n) return int(i);
  return -1;
}

// The index follows declaration order, so reordering keywords changes it: "_EMISSION", the first
// of "Lit", has index 0, matching bit 0 in that program's fragment shader.
int Shader::KeywordIndex(std::string_view k) const {
  for (size_t i = 0; i < keywords.size(); ++i)
    if (keywords[i] == k) return int(i);
  return -1;
}

}  // namespace tl
