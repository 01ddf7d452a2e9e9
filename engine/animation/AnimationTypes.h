// Registers the animation module's component types. The Animator needs no per-scene service: it
// poses its own bones in its LateUpdate.
#pragma once

namespace tl {
void RegisterAnimationTypes();
}  // namespace tl
