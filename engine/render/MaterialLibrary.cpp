/*
 * Owns the named materials, starting with five built-in ones and taking more from JSON. LoadFile
 * parses a file and passes the document to Load, which builds every entry as a separate Material
 * through ReadMaterial and ReadProperty and changes the library only once the whole list has been
 * read. The readers throw FieldError, and each level puts its own key in front, so that the final
 * message leads to the bad value. Create and Load overwrite a material of the same name in place.
 */
#include "engine/render/MaterialLibrary.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/io/FieldCodec.h"
#include "engine/render/TextureLibrary.h"

namespace tl {

MaterialLibrary::MaterialLibrary(const ShaderRegistry& shaders) : shaders_(shaders) { AddBuiltins(); }

void MaterialLibrary::AddBuiltins() {
  Material& def = Create("Default", "Lit");
  def.SetColor({0.78f, 0.78f, 0.76f, 1});
  Create("Sky", "Sky");
  Create("Particle", "Particle");
  // Trail and Line share the particle shader but name "white", which Material counts as no texture
  // to sample. LineRenderer asks for its default material by the name "Line", so the two must
  // match.
  Material& trail = Create("Trail", "Particle");
  trail.SetMainTexture("white");
  Material& line = Create("Line", "Particle");
  line.SetMainTexture("white");
}

Material* MaterialLibrary::Find(std::string_view name) const {
  for (auto& m : materials_)
    if (m->name() == name) return m.get();
  return nullptr;
}

Material& MaterialLibrary::Create(std::string_view name, std::string_view shaderName) {
  Material fresh(shaders_.Find(shaderName), std::string(name));
  // Assigning into the existing object keeps its address, so pointers from Find stay valid and see
  // the new definition. Nothing of the old one is kept, neither values nor keywords.
  if (Material* m = Find(name)) {
    *m = std::move(fresh);
    return *m;
  }
  // Each material has its own allocation, so references handed out earlier survive the growth of
  // the list.
  materials_.push_back(std::make_unique<Material>(std::move(fresh)));
  return *materials_.back();
}

bool MaterialLibrary::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot read the file";
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    error = path + ": not valid JSON: " + e.what();
    return false;
  }
  return Load(doc, path, error);
}

namespace {

Vec2 ReadVec2(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw FieldError("expected [x, y], got " + j.dump());
  return {j[0].get<float>(), j[1].get<float>()};
}

// Needs a material with a shader, which Load has checked before. The shader's kind decides what
// JSON is accepted, not the other way round: a Float takes 1 as well as 1.5, an Int refuses 1.5.
void ReadProperty(Material& m, const std::string& name, const nlohmann::json& v) {
  const Shader* shader = m.shader();
  int index = shader ? shader->PropertyIndex(name) : -1;
  if (index < 0) throw FieldError("the shader \"" + shader->name + "\" has no such property");
  switch (shader->properties[size_t(index)].kind) {
    case Shader::Kind::Float:
    case Shader::Kind::Range:
      if (!v.is_number()) throw FieldError("expected a number, got " + v.dump());
      m.SetFloat(name, v.get<float>());
      break;
    case Shader::Kind::Int:
      if (!v.is_number_integer()) throw FieldError("expected an integer, got " + v.dump());
      m.SetInt(name, v.get<int>());
      break;
    case Shader::Kind::Color: m.SetColor(name, ParseColor(v)); break;
    case Shader::Kind::Vector: {
      if (!v.is_array() || v.size() < 2 || v.size() > 4) throw FieldError("expected [x, y, z, w], got " + v.dump());
      // Components left out stay 0: [1, 2] becomes (1, 2, 0, 0).
      Vec4 out(0.f);
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) throw FieldError("expected [x, y, z, w], got " + v.dump());
        out[int(i)] = v[i].get<float>();
      }
      m.SetVector(name, out);
      break;
    }
    case Shader::Kind::Texture:
      if (!v.is_string()) throw FieldError("expected a texture name, got " + v.dump());
      // Checked here so that a misspelt texture name fails the load with its property named.
      if (!TextureLibrary::Knows(v.get<std::string>()))
        throw FieldError("no texture \"" + v.get<std::string>() + "\"");
      m.SetTexture(name, v.get<std::string>());
      break;
  }
}

// Reads one material definition into `m` (already made with its shader); throws FieldError.
void ReadMaterial(Material& m, const nlohmann::json& j) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const nlohmann::json& v = it.value();
    try {
      // Load has already used these two; without the skip they would end as unknown fields below.
      if (key == "name" || key == "shader") continue;
      if (key == "renderQueue") {
        if (!v.is_number_integer()) throw FieldError("expected an integer, got " + v.dump());
        m.SetRenderQueue(v.get<int>());
      } else if (key == "properties") {
        if (!v.is_object()) throw FieldError("expected an object of properties, got " + v.dump());
        for (auto p = v.begin(); p != v.end(); ++p) {
          try {
            ReadProperty(m, p.key(), p.value());
          } catch (const FieldError& e) {
            // The message grows on its way out: a bad _X becomes "_X": expected a number, then
            // properties: "_X": expected a number, and Load adds the source and the material's
            // name.
            throw FieldError("\"" + p.key() + "\": " + e.what());
          }
        }
      } else if (key == "keywords") {
        if (!v.is_array()) throw FieldError("expected a list of keywords, got " + v.dump());
        for (auto& k : v) {
          if (!k.is_string()) throw FieldError("expected a keyword, got " + k.dump());
          // Unlike a property, a keyword that the shader lacks is accepted; it just sets no bit in
          // the mask.
          m.EnableKeyword(k.get<std::string>());
        }
      } else if (key == "mainTextureScale") {
        m.mainTextureScale = ReadVec2(v);
      } else if (key == "mainTextureOffset") {
        m.mainTextureOffset = ReadVec2(v);
      } else {
        throw FieldError("unknown field");
      }
    } catch (const FieldError& e) {
      throw FieldError(key + ": " + e.what());
    }
  }
}

}  // namespace

bool MaterialLibrary::Load(const nlohmann::json& doc, const std::string& source, std::string& error) {
  if (!doc.is_object() || !doc.contains("materials") || !doc["materials"].is_array()) {
    error = source + ": expected { \"materials\": [ ... ] }";
    return false;
  }
  // Read everything first, so that a bad entry leaves the library as it was.
  std::vector<Material> read;
  const auto& list = doc["materials"];
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& j = list[i];
    std::string where = source + ": materials[" + std::to_string(i) + "]";
    // The contains tests must come first: operator[] on a const JSON object may not be given a
    // missing key. Until the name is known, the error points to the entry by its index, counted
    // from 0.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
      error = where + ": needs a \"name\"";
      return false;
    }
    std::string name = j["name"].get<std::string>();
    where = source + ": material \"" + name + "\"";
    if (!j.contains("shader") || !j["shader"].is_string()) {
      error = where + ": needs a \"shader\"";
      return false;
    }
    const Shader* shader = shaders_.Find(j["shader"].get<std::string>());
    if (!shader) {
      error = where + ": shader: no shader \"" + j["shader"].get<std::string>() + "\"";
      return false;
    }
    // The constructor has filled in the shader's defaults, so the JSON needs to list only what
    // differs.
    Material m(shader, name);
    try {
      ReadMaterial(m, j);
    } catch (const FieldError& e) {
      error = where + ": " + e.what();
      return false;
    }
    read.push_back(std::move(m));
  }
  // Nothing below can reject an entry. If the file defines a name twice, the later one wins,
  // because Find already sees the first. Materials that the file does not mention stay as they
  // are.
  for (auto& m : read) {
    if (Material* existing = Find(m.name())) *existing = std::move(m);
    else materials_.push_back(std::make_unique<Material>(std::move(m)));
  }
  return true;
}

}  // namespace tl
