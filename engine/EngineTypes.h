// Registers the engine's own component types (transform, physics, rendering, UI, sound).
#pragma once

namespace tl {
void RegisterEngineTypes();
}
