// A rectangle in pixels. In the canvas (x, y) is the bottom-left corner with y up; the
// immediate-mode GUI (GuiLabel) reads it as the top-left corner with y down, as GUI code expects.
#pragma once
#include "engine/math/Math.h"

namespace tl {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool operator==(const Rect&) const = default;
};

}  // namespace tl
