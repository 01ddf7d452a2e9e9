// An immediate-mode text label for a behaviour's OnGUI: drawn this frame only, on top of the
// canvases. The rectangle is in GUI pixels from the top-left corner of the screen, y down, as
// GUI code writes it. Without GL the label is only recorded (UiSystem::label) for tests.
#pragma once
#include <string_view>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace tl {

class Scene;

void GuiLabel(Scene& scene, const Rect& guiRect, std::string_view text, int fontSize, Color color,
              TextAnchor alignment = TextAnchor::UpperLeft);

}  // namespace tl
