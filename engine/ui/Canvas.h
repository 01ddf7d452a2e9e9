// The root of a screen UI. Its widgets are laid out in screen pixels (y up, origin at the bottom
// left) and drawn over the 3D view in the GUI pass; a higher sorting order draws on top, equal
// orders draw in the order of the scene's objects.
#pragma once
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace tl {

template <class T> class TypeBuilder;

class Canvas : public Component {
 public:
  int sortingOrder = 0;
  // When both sides are above 0 the canvas is laid out for this screen size and scaled to the
  // real one: by the width at matchWidthOrHeight 0, by the height at 1, a geometric blend between.
  Vec2 referenceResolution{0.f, 0.f};
  float matchWidthOrHeight = 0.f;
  float scaleFactor = 1.f;  // without a reference resolution: pixels per canvas unit

  static void Describe(TypeBuilder<Canvas>& t);

  float ScaleFor(int screenWidth, int screenHeight) const;
  // Covers the screen: places and scales the canvas's transform and returns its rectangle in
  // canvas units, relative to its centre.
  Rect ApplyScreen(int screenWidth, int screenHeight);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tl
