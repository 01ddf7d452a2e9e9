// Registers the ui module's component types and adds its per-scene service.
#pragma once

namespace tl {
class Scene;
void RegisterUiTypes();
void AddUi(Scene& scene);
}  // namespace tl
