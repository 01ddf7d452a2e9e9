// The input script's `click OBJECT`: where a widget of the current scene is on screen.
#pragma once
#include "engine/input/ScriptInput.h"

namespace tl {

class SceneManager;

// Asks the current scene's UiSystem for the centre of the widget at that object path.
ScriptInput::WidgetLocator MakeWidgetLocator(SceneManager& scenes);

}  // namespace tl
