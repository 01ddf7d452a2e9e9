// Space kept free inside the edges of a layout group's rectangle, in its own units.
#pragma once

namespace tl {

template <class T> class TypeBuilder;

struct UiPadding {
  float left = 0, right = 0, top = 0, bottom = 0;

  template <class T>
  static void Describe(TypeBuilder<T>& t) {
    t.Field("left", &UiPadding::left);
    t.Field("right", &UiPadding::right);
    t.Field("top", &UiPadding::top);
    t.Field("bottom", &UiPadding::bottom);
  }
};

}  // namespace tl
