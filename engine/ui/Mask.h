// Limits the graphics below it to the shape of the Image on its own object: they draw only inside
// it, unless their material asks for "not equal" (then only outside: a cover with a hole). Masks
// nest. The mask's own image is still a raycast target unless that is turned off.
#pragma once
#include "engine/core/Component.h"

namespace tl {

template <class T> class TypeBuilder;

// Final, so that asking an object for one (the UI layout asks every widget) is one comparison.
class Mask final : public Component {
 public:
  bool showMaskGraphic = true;  // off: the image only shapes the mask and is not seen

  static void Describe(TypeBuilder<Mask>& t);
};

}  // namespace tl
