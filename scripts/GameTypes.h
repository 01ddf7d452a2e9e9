// Registers every behaviour of the game with the type registry, so scene files can name them.
#pragma once

namespace tl {
void RegisterGameTypes();
}
