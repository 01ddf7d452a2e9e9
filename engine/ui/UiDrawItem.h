// One step of drawing the canvases, in the order they are drawn (the last is in front): a graphic,
// or the start or end of a mask around the graphics between. The UI system builds the list at
// each layout; the painter draws it and hit-testing walks it backwards (past world canvases).
#pragma once
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiMaterial.h"

namespace tl {

class Graphic;
class Mask;

struct UiDrawItem {
  enum class Kind : uint8_t { Graphic, MaskBegin, MaskEnd };
  Kind kind = Kind::Graphic;
  Graphic* graphic = nullptr;  // for a mask: the Image that shapes it
  const Mask* mask = nullptr;
  int depth = 0;               // masks around the item (for a mask: around it, not counting itself)
  int enclosingMask = -1;      // index of the MaskBegin of the innermost mask around it
  UiMaterial material;         // the stencil test the item is drawn with
  Color tint{1, 1, 1, 1};      // the button tint of an Image
  Rect rect;                   // on screen, pixels, y up
  float scale = 1.f;           // screen pixels per unit of the graphic's own: a Text's size grows with it
  bool worldSpace = false;     // on a world canvas: drawn, never hit
};

}  // namespace tl
