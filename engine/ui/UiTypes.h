// Registers the UI module's component types and adds the per-scene input and UI services.
#pragma once

namespace tl {
class Scene;
void RegisterUiTypes();
// Adds InputService (frame input, scripts) and UiSystem (layout, buttons, drawing).
void AddUi(Scene& scene);
}  // namespace tl
