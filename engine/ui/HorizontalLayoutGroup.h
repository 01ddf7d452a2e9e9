// Places the active children of its object side by side, left to right in child order, each at
// its own width (its size is not changed), `spacing` apart. Negative spacing overlaps them. The
// row as a whole, and each child across it, sit by childAlignment inside the padded rectangle.
#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiPadding.h"

namespace tl {

template <class T> class TypeBuilder;

// Final, so that asking an object for one (the UI layout asks every widget) is one comparison.
class HorizontalLayoutGroup final : public Component {
 public:
  float spacing = 0.f;
  UiPadding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Use the children's scaled sizes (their local scale) for placing them.
  bool childScaleWidth = false;
  bool childScaleHeight = false;

  static void Describe(TypeBuilder<HorizontalLayoutGroup>& t);

  // Sets the anchors and anchored positions of the children for the group's rectangle `rect`
  // (own units, relative to the pivot). Moves made to the children through their transforms
  // are overruled.
  void Arrange(const Rect& rect);
};

}  // namespace tl
