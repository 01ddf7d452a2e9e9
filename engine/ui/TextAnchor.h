// Where text (or a layout group's children) sits inside its rectangle; the order of the values
// is the authored integer.
#pragma once
#include "engine/core/EnumNames.h"

namespace tl {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0, 0.5 or 1 from the left and from the top.
inline float AnchorColumn(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorRow(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

// How scene files name the values.
template <> struct EnumNames<TextAnchor> {
  static constexpr std::string_view names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

}  // namespace tl
