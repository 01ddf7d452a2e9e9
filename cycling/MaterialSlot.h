// A material that a cycled record drives, authored by its name in the scene's material library
// and bound to the shared material itself once the scene is up. The record refers to it and owns
// nothing: materials are shared assets.
#pragma once
#include <string>

#include "engine/core/FieldType.h"

namespace tl {

class Material;

struct MaterialSlot {
  std::string name;
  Material* material = nullptr;  // bound from the library; null until then
};

template <class M, class> struct FieldTraits;  // engine/core/TypeBuilder.h
template <>
struct FieldTraits<MaterialSlot, void> {
  static void Describe(FieldType& t);  // authored as the material's name
};

}  // namespace tl
