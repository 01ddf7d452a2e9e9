// Loads an input script for a run and hooks it to the running game: its clicks find widgets of
// the current scene, its calls reach the current scene's operations, and what goes wrong in
// either is handed to `onError` (the run then fails).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/input/ScriptInput.h"

namespace tl {

class SceneManager;

// Null, with the reason printed on stderr and handed to `onError`, when the script cannot be read
// or parsed.
std::unique_ptr<ScriptInput> LoadInputScript(const std::string& path, SceneManager& scenes,
                                             std::function<void(const std::string&)> onError);

}  // namespace tl
