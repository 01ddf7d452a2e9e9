#include "app/WidgetLocator.h"

#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/UiSystem.h"

namespace tl {

ScriptInput::WidgetLocator MakeWidgetLocator(SceneManager& scenes) {
  // The scene is looked up at each click: the script outlives scene loads.
  return [&scenes](const std::string& path, Vec2& centre) {
    Scene* scene = scenes.Current();
    UiSystem* ui = scene ? scene->Get<UiSystem>() : nullptr;
    return ui && ui->WidgetCentre(path, centre);
  };
}

}  // namespace tl
