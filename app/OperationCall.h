// The input script's `call Type.Operation [int]`: calls a registered operation of the first
// component of that type in the scene (found as watch expressions find it).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tl {

class Scene;

// Returns an empty string when the operation ran, else what was wrong: a malformed target, a type
// that is not registered or not in the scene, an unknown operation, a missing or surplus argument.
std::string CallOperation(Scene& scene, std::string_view typeDotOperation, std::optional<int> argument);

}  // namespace tl
