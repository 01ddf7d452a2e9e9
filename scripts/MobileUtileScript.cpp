/*
 * Smooths the unscaled frame time in Update and draws it as text in OnGUI.
 */
#include "scripts/MobileUtileScript.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/ui/GuiLabel.h"

namespace tl {

void MobileUtileScript::FormatFrameTime(float dt, char* out, int size) {
  // A dt of 0.02 gives "20.0 ms (50 fps)"; zero gives 0 fps instead of a division by zero.
  std::snprintf(out, size_t(size), "%.1f ms (%.0f fps)", double(dt) * 1000.0, dt > 0 ? 1.0 / double(dt) : 0.0);
}

// Moves a tenth of the way each frame: from 0.010, one frame of 0.020 gives 0.011.
void MobileUtileScript::Update() { deltaTime += (scene().time.unscaledDeltaTime - deltaTime) * 0.1f; }

void MobileUtileScript::OnGUI() {
  const int w = scene().engine().screenWidth;
  const int h = scene().engine().screenHeight;
  const int size = 2 * h / 100;
  char text[48];
  FormatFrameTime(deltaTime, text, sizeof text);
  GuiLabel(scene(), Rect{0, 0, float(w), float(size)}, text, size, kTextColor, TextAnchor::UpperLeft);
}

void MobileUtileScript::Describe(TypeBuilder<MobileUtileScript>& t) {
  t.State("deltaTime", &MobileUtileScript::deltaTime);
}

}  // namespace tl
