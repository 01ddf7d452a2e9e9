#include "engine/physics/PhysicsTypes.h"

namespace tl {

void RegisterPhysicsTypes() {}
void AddPhysics(Scene&) {}

}  // namespace tl
