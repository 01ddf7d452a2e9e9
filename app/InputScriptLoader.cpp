#include "app/InputScriptLoader.h"

#include <cstdio>

#include "app/OperationCall.h"
#include "app/WidgetLocator.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"

namespace tl {

std::unique_ptr<ScriptInput> LoadInputScript(const std::string& path, SceneManager& scenes,
                                             std::function<void(const std::string&)> onError) {
  std::unique_ptr<ScriptInput> script;
  try {
    script = std::make_unique<ScriptInput>(ScriptInput::Load(path));
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "treadline: %s\n", e.what());
    onError(e.what());  // a headless run lists it in its report
    return nullptr;
  }
  ScriptInput::WidgetLocator find = MakeWidgetLocator(scenes);
  script->SetWidgetLocator([find, onError](const std::string& widget, Vec2& centre) {
    if (find(widget, centre)) return true;
    // The script's own message goes to the log; a test that clicks nothing must not pass.
    onError("click " + widget + ": no such widget on screen");
    return false;
  });
  script->SetCallHandler([&scenes, onError](const std::string& type, const std::string& op, std::optional<int> arg) {
    Scene* scene = scenes.Current();
    std::string error = scene ? CallOperation(*scene, type + "." + op, arg) : "call " + type + "." + op + ": no scene";
    if (!error.empty()) onError(error);
  });
  return script;
}

}  // namespace tl
