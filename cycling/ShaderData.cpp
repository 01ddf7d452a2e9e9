/*
 * Pairs the shader records of neighbouring states, fills and binds their material lists, and
 * checks them against the material library. Records are matched and checked by name, while writing
 * values needs the bound pointers. Binding therefore has to come before applying, and again after
 * names are read or changed; a copy can take the pointers from its original instead.
 */
#include "cycling/ShaderData.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"

namespace tl {

// The test runs from the candidate's side: a next record with material A pairs with this one
// holding A and B, but not the other way round. The first match wins, and without one the earlier
// links stay. The link points into `shaderDataArray`, so that list must stay in place while the
// link is used.
void ShaderData::SetNextCycle(const std::vector<ShaderData>& shaderDataArray) {
  for (const ShaderData& r : shaderDataArray)
    if (r.Equals(*this)) {
      shaderPropertyGroups.SetNextGroupInCycle(&r.shaderPropertyGroups);
      return;
    }
}

// An empty `materials` list passes the loop, so such a record equals any other with the same
// shader name.
bool ShaderData::Equals(const ShaderData& other) const {
  if (other.shaderName != shaderName) return false;
  for (const MaterialSlot& m : materials) {
    auto same = [&](const MaterialSlot& o) { return o.name == m.name; };
    if (std::none_of(other.materials.begin(), other.materials.end(), same)) return false;
  }
  return true;
}

void ShaderData::AutoPopulateMaterials(Scene& scene) {
  materials.clear();
  std::vector<Renderer*> renderers;
  scene.FindAll(renderers);
  for (Renderer* r : renderers) {
    Material* m = r->sharedMaterial();
    if (!m || !m->shader() || m->shader()->name != shaderName) continue;
    auto same = [&](const MaterialSlot& s) { return s.material == m; };
    // Compares pointers, so two renderers sharing one material add it once; the new slot is
    // already bound.
    if (std::none_of(materials.begin(), materials.end(), same)) materials.push_back({m->name(), m});
  }
}

void ShaderData::BindMaterials(const MaterialLibrary& library) {
  for (MaterialSlot& m : materials) m.material = library.Find(m.name);
}

// Stops at the first fault. Materials are checked before properties, because the property checks
// read the shader of the first material.
std::string ShaderData::FindAuthoringFault(const MaterialLibrary& library) const {
  for (size_t i = 0; i < materials.size(); ++i) {
    const std::string at = "materials[" + std::to_string(i) + "]: ";
    const Material* m = library.Find(materials[i].name);
    if (!m) return at + "no material \"" + materials[i].name + "\" in the material library";
    const std::string used = m->shader() ? m->shader()->name : std::string("no shader");
    if (used != shaderName)
      return at + "the material \"" + m->name() + "\" uses " + used + ", not the shader \"" + shaderName + "\"";
  }
  // Without a material there is no shader to look properties up in, so they go unchecked.
  if (materials.empty()) return {};
  const Shader& shader = *library.Find(materials.front().name)->shader();
  const auto& props = shaderPropertyGroups.properties;
  for (size_t i = 0; i < props.size(); ++i) {
    const ShaderProperty& p = props[i];
    const std::string at = "shaderPropertyGroups.properties[" + std::to_string(i) + "].";
    const int index = shader.PropertyIndex(p.name);
    // An unknown name gets the Texture kind, which neither the number nor the colour case accepts,
    // so a missing property and one of the wrong kind give the same message.
    const Shader::Kind kind = index >= 0 ? shader.properties[size_t(index)].kind : Shader::Kind::Texture;
    switch (p.type) {
      case PropertyType::Float:
        if (kind != Shader::Kind::Float && kind != Shader::Kind::Range && kind != Shader::Kind::Int)
          return at + "name: the shader \"" + shaderName + "\" has no number property \"" + p.name + "\"";
        break;
      case PropertyType::Color:
        if (kind != Shader::Kind::Color)
          return at + "name: the shader \"" + shaderName + "\" has no colour property \"" + p.name + "\"";
        break;
      case PropertyType::Bool:
        // A switch may be a keyword alone: its integer then has no effect on the picture.
        if (index < 0 && shader.KeywordIndex(p.name) < 0)
          return at + "name: the shader \"" + shaderName + "\" has no property or keyword \"" + p.name + "\"";
        if (!p.keyword.empty() && shader.KeywordIndex(p.keyword) < 0)
          return at + "keyword: the shader \"" + shaderName + "\" has no keyword \"" + p.keyword + "\"";
        break;
      default:
        return at + "type: " + std::to_string(int(p.type)) + " is none of Float (0), Bool (1) or Color (2)";
    }
  }
  return {};
}

// Slots are compared position by position; where the names differ, the slot keeps what it had.
void ShaderData::AdoptAssetsOf(const ShaderData& from) {
  for (size_t i = 0; i < materials.size() && i < from.materials.size(); ++i)
    if (materials[i].name == from.materials[i].name) materials[i].material = from.materials[i].material;
}

void ShaderData::Describe(TypeBuilder<ShaderData>& t) {
  t.Field("shaderName", &ShaderData::shaderName);
  t.Field("materials", &ShaderData::materials);
  t.Field("shaderPropertyGroups", &ShaderData::shaderPropertyGroups);
}

}  // namespace tl
