#include "engine/EngineTypes.h"

#include "engine/core/Transform.h"
#include "engine/io/TypeBuilder.h"

namespace tl {

void RegisterEngineTypes() {
  RegisterType<Transform>("Transform");
}

}  // namespace tl
