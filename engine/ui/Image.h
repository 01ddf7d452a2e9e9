// A coloured shape on a canvas (rectangle, rounded rectangle or ellipse, filled or outlined, with
// an optional texture), shown whole or filled to an amount: a health bar, a reload cover, a
// loading line.
#pragma once
#include "engine/core/EnumNames.h"
#include <string>

#include "engine/ui/Graphic.h"

namespace tl {

template <class T> class TypeBuilder;

enum class ImageType { Simple, Filled };
// Horizontal: origin 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
// the top. Radial360: the sweep starts at 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal, Vertical, Radial360 };
// TriangleDown points at what is below it: a marker over an enemy or a target.
enum class ImageShape { Rectangle, Rounded, Ellipse, TriangleDown };

class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::Rectangle;
  float cornerRadius = 8.f;  // of the rounded rectangle, in pixels
  float outlineWidth = 0.f;  // 0 fills the shape; above 0 draws only its outline, this wide
  std::string texture;       // a texture name the UI's texture lookup knows; empty: plain colour

  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // How much of a Filled image shows; drawn clamped to 0..1 (a reload cover may run below 0).
  float fillAmount = 1.f;

  template <class T>
  static void Describe(TypeBuilder<T>& t) {
    DescribeGraphic(t);
    t.Field("shape", &Image::shape);
    t.Field("cornerRadius", &Image::cornerRadius);
    t.Field("outlineWidth", &Image::outlineWidth);
    t.Field("texture", &Image::texture);
    t.Field("imageType", &Image::type);  // "type" names the component in scene files
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillClockwise", &Image::fillClockwise);
    t.Field("fillAmount", &Image::fillAmount);
  }

  void SetFillAmount(float amount) { fillAmount = math::Clamp01(amount); }
  // The part of the fill that shows: 1 for a Simple image.
  float shownFill() const { return type == ImageType::Filled ? math::Clamp01(fillAmount) : 1.f; }
  // On the shape, and for a Filled image on its filled part.
  bool ContainsScreenPoint(Vec2 p) const override;
};

// How scene files name the values.
template <> struct EnumNames<ImageType> {
  static constexpr std::string_view names[] = {"Simple", "Filled"};
};
template <> struct EnumNames<FillMethod> {
  static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial360"};
};
template <> struct EnumNames<ImageShape> {
  static constexpr std::string_view names[] = {"Rectangle", "Rounded", "Ellipse", "TriangleDown"};
};

}  // namespace tl
