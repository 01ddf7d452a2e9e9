#include "engine/animation/AnimationTypes.h"

namespace tl {

void RegisterAnimationTypes() {}

}  // namespace tl
