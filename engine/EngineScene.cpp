/*
 * Creates a scene, adds physics, rendering, UI and audio to it in that order, and hands ownership
 * to the caller.
 */
#include "engine/EngineScene.h"

#include "engine/audio/AudioTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace tl {

std::unique_ptr<Scene> MakeScene(Engine engine, uint64_t seed) {
  auto scene = std::make_unique<Scene>(engine, seed);
  AddPhysics(*scene);
  AddRendering(*scene);
  AddUi(*scene);
  AddAudio(*scene);
  return scene;
}

}  // namespace tl
