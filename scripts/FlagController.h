// A marker on flag objects: no fields and no behaviour, so that scenes and tools can find them.
#pragma once
#include "engine/core/Behaviour.h"

namespace tl {

class FlagController : public Behaviour {};

}  // namespace tl
