// Registers the render module's component types and adds its per-scene service.
#pragma once

namespace tl {
class Scene;
void RegisterRenderTypes();
void AddRendering(Scene& scene);
}  // namespace tl
