// Registers the animation module's component types and adds its per-scene service.
#pragma once

namespace tl {
class Scene;
void RegisterAnimationTypes();
}  // namespace tl
