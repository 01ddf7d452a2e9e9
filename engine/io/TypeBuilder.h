// The reflection declarations live in engine/core/TypeBuilder.h; this name is kept so that
// existing includes keep working.
#pragma once
#include "engine/core/TypeBuilder.h"
