// Where text (or a layout group's children) sits inside its rectangle; the order of the values
// is the authored integer.
#pragma once

namespace tl {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// 0, 0.5 or 1 from the left and from the top.
inline float AnchorColumn(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
inline float AnchorRow(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

}  // namespace tl
