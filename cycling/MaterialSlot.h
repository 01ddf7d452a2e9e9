// A material that a cycled record drives, authored by its name in the scene's material library
// and bound to the shared material itself once the scene is up. The record refers to it and owns
// nothing: materials are shared assets.
#pragma once
#include <string>

#include "engine/io/FieldCodec.h"
#include "engine/render/Material.h"

namespace tl {

struct MaterialSlot {
  std::string name;
  Material* material = nullptr;  // bound from the library; null until then
};

template <> struct FieldCodec<MaterialSlot> {
  static std::string Kind() { return "material"; }
  static void Read(MaterialSlot& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_string()) detail::Expect("a material name", j);
    v.name = j.get<std::string>();
    v.material = nullptr;
  }
  static nlohmann::json Write(const MaterialSlot& v) { return v.name; }
  static constexpr bool kRefs = false;
};

}  // namespace tl
