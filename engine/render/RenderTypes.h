// Registers the render module's component types and adds its per-scene service.
#pragma once
#include <string>

namespace tl {
class Scene;
void RegisterRenderTypes();
// Adds the scene's RenderWorld, drawing through scene.engine().graphics (if any), with the
// game's material list loaded; a bad list is reported in the scene's log and the built-in
// materials remain.
void AddRendering(Scene& scene);
void AddRendering(Scene& scene, const std::string& materialsPath);
}  // namespace tl
