// An image drawn everywhere except inside its enclosing mask: a cover with a hole where the mask
// is, used by the tutorial to dim the screen around the control being taught.
#pragma once
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"

namespace tl {

class CutoutMaskUI : public Image {
 public:
  // The ordinary image material (with the enclosing mask's stencil), copied, with the stencil
  // comparison set to not-equal. The material is a small value, so the copy costs nothing.
  UiMaterial MaterialForRendering(const UiMaterial& masked) const override {
    UiMaterial copy = masked;
    copy.SetInt("_StencilComp", UiMaterial::NotEqual);
    return copy;
  }
  static void Describe(TypeBuilder<CutoutMaskUI>& t) { Image::Describe(t); }
};

}  // namespace tl
