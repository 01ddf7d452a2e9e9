/*
 * Makes the Animator component known to the type system by name.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

void RegisterAnimationTypes() { RegisterType<Animator>("Animator"); }

}  // namespace tl
