// The base of what a canvas draws (Image, Text): a colour, whether it catches the pointer, and
// the material it is drawn with. A graphic keeps a RectTransform beside it (one is added if the
// object has none).
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/UiMaterial.h"

namespace tl {

class RectTransform;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  // Catches the pointer: a press on it goes to the button it belongs to, and nothing drawn
  // behind it is hit. A full-screen tint should turn this off.
  bool raycastTarget = true;
  UiMaterial material;

  // The material this graphic is drawn with, given the one an ordinary graphic at its place
  // would use (its own material carrying the stencil test of the masks around it). The UI asks
  // every time it draws or hit-tests; a subclass may return a changed copy.
  virtual UiMaterial MaterialForRendering(const UiMaterial& masked) const { return masked; }
  // Is the screen point (pixels, y up) on this graphic's shape? Its rectangle unless overridden.
  virtual bool ContainsScreenPoint(Vec2 p) const;

  RectTransform* rectTransform() const;
  void Awake() override;

 protected:
  template <class T>
  static void DescribeGraphic(T& t) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
    t.Field("material", &Graphic::material);
  }
};

}  // namespace tl
