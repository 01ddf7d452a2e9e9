// The kind of a cycled material property, stored in scene files by its name.
#pragma once
#include <string_view>

#include "engine/core/EnumNames.h"

namespace tl {

enum class PropertyType {
  Float = 0,  // the material's float property
  Bool = 1,   // the material's integer property (1 or 0) and a shader keyword switched with it
  Color = 2,  // the material's colour property
};

template <> struct EnumNames<PropertyType> {
  static constexpr std::string_view names[] = {"Float", "Bool", "Color"};
};

}  // namespace tl
