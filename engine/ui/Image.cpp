/*
 * Hit-tests an image in narrowing steps: its screen rectangle, then the ellipse if it is one, then
 * the part of it that is filled.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/ui/RectTransform.h"

namespace tl {

bool Image::ContainsScreenPoint(Vec2 p) const {
  RectTransform* rt = rectTransform();
  if (!rt) return false;
  Rect r = rt->worldRect();
  if (!r.Contains(p)) return false;
  if (shape == ImageShape::Ellipse) {
    // In units of the half size the ellipse is a unit circle. Contains has already refused an
    // empty rectangle, so neither divisor is 0.
    Vec2 d = (p - r.center()) / (r.size() * 0.5f);
    if (glm::dot(d, d) > 1.f) return false;
  }
  float fill = shownFill();
  if (fill >= 1.f) return true;
  if (fill <= 0.f) return false;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      float f = (p.x - r.x) / r.width;
      return fillOrigin == 1 ? f >= 1.f - fill : f <= fill;
    }
    case FillMethod::Vertical: {
      float f = (p.y - r.y) / r.height;
      return fillOrigin == 1 ? f >= 1.f - fill : f <= fill;
    }
    case FillMethod::Radial360: {
      static constexpr float kStart[] = {-90.f, 0.f, 90.f, 180.f};
      Vec2 d = p - r.center();
      float angle = std::atan2(d.y, d.x) * math::Rad2Deg;
      float start = kStart[fillOrigin & 3];
      // Degrees from the start in the fill's direction: clockwise from the top (90), a point
      // straight right (0) is 90 along and shows from a fill of 0.25.
      float swept = fillClockwise ? start - angle : angle - start;
      return math::Repeat(swept, 360.f) <= fill * 360.f;
    }
  }
  return true;
}

}  // namespace tl
