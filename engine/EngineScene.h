// A scene with every engine service in place: physics, rendering, UI and input, sound.
#pragma once
#include <memory>

#include "engine/core/Scene.h"

namespace tl {
std::unique_ptr<Scene> MakeScene(Engine engine = {}, uint64_t seed = 1);
}
