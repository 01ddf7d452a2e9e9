/*
 * Passes the label on to the scene's UiSystem; in a scene without one it is dropped silently.
 */
#include "engine/ui/GuiLabel.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace tl {

void GuiLabel(Scene& scene, const Rect& guiRect, std::string_view text, int fontSize, Color color,
              TextAnchor alignment) {
  if (auto* ui = scene.Get<UiSystem>()) ui->AddLabel(guiRect, text, fontSize, color, alignment);
}

}  // namespace tl
