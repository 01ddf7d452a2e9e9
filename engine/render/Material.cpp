/*
 * Keeps a material's property values in one list searched by name: the property setters find or
 * add an entry, and the getters fall back to zero or an empty string. Two cached answers are
 * derived from the values, the keywords and the shader: the keyword mask, and whether the main
 * texture needs sampling. SetShader and the setters that touch those sources refresh them, so new
 * code that changes a source must do the same.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>

namespace tl {

Material::Material(const Shader* shader, std::string name) : name_(std::move(name)) { SetShader(shader); }

void Material::SetShader(const Shader* shader) {
  shader_ = shader;
  if (shader) {
    // Holding _X = 5 and _Z = 7, a switch to a shader with _X and _Y (default 1) gives _X = 5, _Y
    // = 1, _Z = 7. Kinds come from the new shader. A null shader skips the rebuild and leaves the
    // values alone.
    std::vector<Value> next;
    next.reserve(shader->properties.size() + values_.size());
    for (auto& p : shader->properties) {
      Value v{p.name, p.kind, p.value, p.texture};
      if (const Value* old = Find(p.name)) {
        v.value = old->value;
        v.texture = old->texture;
      }
      next.push_back(std::move(v));
    }
    for (auto& old : values_)  // values the new shader does not know stay behind, unused
      if (shader->PropertyIndex(old.name) < 0) next.push_back(old);
    values_ = std::move(next);
  }
  RefreshKeywordMask();
  RefreshMainTexture();
}

void Material::RefreshMainTexture() {
  const Value* v = Find("_MainTex");
  std::string_view texture = v ? std::string_view(v->texture) : std::string_view();
  if (texture.empty() && shader_)  // no name of its own: the shader's default
    if (int i = shader_->PropertyIndex("_MainTex"); i >= 0) texture = shader_->properties[size_t(i)].texture;
  samplesMainTexture_ = !texture.empty() && texture != "white";
}

Material::Value* Material::Find(std::string_view name) {
  for (auto& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}
const Material::Value* Material::Find(std::string_view name) const {
  for (auto& v : values_)
    if (v.name == name) return &v;
  return nullptr;
}

// `kind` counts only for a new entry; an existing one keeps its own. The reference points into
// values_, so it must not be held across another add, which may move the list.
Material::Value& Material::FindOrAdd(std::string_view name, Shader::Kind kind) {
  if (Value* v = Find(name)) return *v;
  values_.push_back({std::string(name), kind, Vec4(0.f), {}});
  return values_.back();
}

bool Material::HasProperty(std::string_view name) const {
  return shader_ ? shader_->PropertyIndex(name) >= 0 : Find(name) != nullptr;
}

void Material::SetFloat(std::string_view name, float v) { FindOrAdd(name, Shader::Kind::Float).value.x = v; }
float Material::GetFloat(std::string_view name) const {
  const Value* v = Find(name);
  return v ? v->value.x : 0.f;
}
void Material::SetInt(std::string_view name, int v) { FindOrAdd(name, Shader::Kind::Int).value.x = float(v); }
int Material::GetInt(std::string_view name) const {
  const Value* v = Find(name);
  // Integers are stored as floats, exact up to 16777216 in size. Rounding matters for values set
  // by SetFloat: 2.5 reads as 3.
  return v ? int(std::lround(v->value.x)) : 0;
}
void Material::SetColor(std::string_view name, const Color& c) {
  FindOrAdd(name, Shader::Kind::Color).value = c.ToVec4();
}
Color Material::GetColor(std::string_view name) const {
  const Value* v = Find(name);
  return v ? Color(v->value.x, v->value.y, v->value.z, v->value.w) : Color(0, 0, 0, 0);
}
void Material::SetVector(std::string_view name, const Vec4& v) { FindOrAdd(name, Shader::Kind::Vector).value = v; }
Vec4 Material::GetVector(std::string_view name) const {
  const Value* v = Find(name);
  return v ? v->value : Vec4(0.f);
}
void Material::SetTexture(std::string_view name, std::string_view textureName) {
  FindOrAdd(name, Shader::Kind::Texture).texture.assign(textureName);
  if (name == "_MainTex") RefreshMainTexture();
}
const std::string& Material::GetTexture(std::string_view name) const {
  static const std::string none;  // immutable
  const Value* v = Find(name);
  return v ? v->texture : none;
}

void Material::EnableKeyword(std::string_view keyword) {
  // Keeps the list free of duplicates, so that DisableKeyword need erase only one entry.
  if (IsKeywordEnabled(keyword)) return;
  keywords_.emplace_back(keyword);
  RefreshKeywordMask();
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::find(keywords_.begin(), keywords_.end(), keyword);
  if (it == keywords_.end()) return;
  keywords_.erase(it);
  RefreshKeywordMask();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

// Enabled shader keywords 0 and 3 give 1 + 8 = 9. Keywords the shader lacks, or has past index 31,
// get no bit but stay in the list, ready for the next SetShader.
void Material::RefreshKeywordMask() {
  keywordMask_ = 0;
  if (!shader_) return;
  for (auto& k : keywords_)
    if (int i = shader_->KeywordIndex(k); i >= 0 && i < 32) keywordMask_ |= 1u << i;
}

int Material::renderQueue() const {
  if (renderQueue_ >= 0) return renderQueue_;
  return shader_ ? shader_->renderQueue : 2000;
}

}  // namespace tl
