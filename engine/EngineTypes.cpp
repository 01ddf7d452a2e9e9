/*
 * Registers `Transform` directly and leaves the physics, rendering, UI, audio and animation types
 * to one registration function for each area.
 */
#include "engine/EngineTypes.h"

#include "engine/animation/AnimationTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace tl {

void RegisterEngineTypes() {
  RegisterType<Transform>("Transform");
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterAnimationTypes();
}

}  // namespace tl
