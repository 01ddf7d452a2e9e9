// Registers the physics module's component types and adds its per-scene service.
#pragma once

namespace tl {
class Scene;
void RegisterPhysicsTypes();
void AddPhysics(Scene& scene);
}  // namespace tl
