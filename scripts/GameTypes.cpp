#include "scripts/GameTypes.h"

#include "engine/EngineTypes.h"
#include "engine/io/TypeBuilder.h"

namespace tl {

void RegisterGameTypes() {
  RegisterEngineTypes();
}

}  // namespace tl
