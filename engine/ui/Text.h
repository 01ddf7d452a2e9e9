// A text label on a canvas: the DejaVu Sans face (or its bold) at a pixel size, aligned inside
// its rectangle and wrapped to its width.
#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace tl {

template <class T> class TypeBuilder;

// Final, so that asking an object for one (the UI layout asks every widget) is one comparison.
class Text final : public Graphic {
 public:
  Text() { color = {0.196f, 0.196f, 0.196f, 1.f}; }

  std::string text;
  int fontSize = 14;  // pixels from line to line
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;  // break lines at the rectangle's width; off: one line per line of text

  template <class T>
  static void Describe(TypeBuilder<T>& t) {
    DescribeGraphic(t);
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("bold", &Text::bold);
    t.Field("wrap", &Text::wrap);
  }
};

}  // namespace tl
