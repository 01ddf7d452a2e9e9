// The scene's named shared materials: a few built in ("Default", "Sky", "Particle", "Trail",
// "Line"), the ones of assets/materials.json, and any made in code. A material keeps its address
// for the library's life, so renderers and behaviours may hold it.
//
// materials.json:
//   { "materials": [
//       { "name": "Ground", "shader": "Lit", "renderQueue": 2000,
//         "properties": { "_Color": [0.5, 0.6, 0.3], "_MainTex": "ground", "_Glossiness": 0.1 },
//         "keywords": ["_EMISSION"], "mainTextureScale": [40, 40], "mainTextureOffset": [0, 0] } ] }
// A property's value is read by the kind the shader gives it: a number, a colour [r, g, b(, a)]
// or "#rrggbb", a vector [x, y, z, w], or a texture name.
#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/ShaderRegistry.h"

namespace tl {

class MaterialLibrary {
 public:
  explicit MaterialLibrary(const ShaderRegistry& shaders);
  MaterialLibrary(const MaterialLibrary&) = delete;

  Material* Find(std::string_view name) const;
  // A new material of that shader (unknown shader: none); an existing one of that name is reset
  // to the shader's defaults in place.
  Material& Create(std::string_view name, std::string_view shaderName);
  const std::vector<std::unique_ptr<Material>>& all() const { return materials_; }

  // Adds or redefines the materials of a file. On bad data nothing is added and `error` names
  // the file, the material and the field.
  bool LoadFile(const std::string& path, std::string& error);
  bool Load(const nlohmann::json& doc, const std::string& source, std::string& error);

 private:
  void AddBuiltins();
  const ShaderRegistry& shaders_;
  std::vector<std::unique_ptr<Material>> materials_;
};

}  // namespace tl
