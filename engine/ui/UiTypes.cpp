/*
 * Makes the UI available: one function registers its component types by name, the other gives a
 * scene the input and UI services.
 */
#include "engine/ui/UiTypes.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/input/InputService.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace tl {

void RegisterUiTypes() {
  RegisterType<RectTransform>("RectTransform");
  RegisterType<Canvas>("Canvas");
  RegisterType<Image>("Image");
  RegisterType<Text>("Text");
  RegisterType<Button>("Button");
  RegisterType<Mask>("Mask");
  RegisterType<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  RegisterType<EventSystem>("EventSystem");
}

void AddUi(Scene& scene) {
  // Each service is looked up first, so a second call, or a scene that already has one, keeps the
  // existing instance and its state.
  if (!scene.Get<InputService>()) scene.AddService(std::make_unique<InputService>());
  if (!scene.Get<UiSystem>()) scene.AddService(std::make_unique<UiSystem>(scene));
}

}  // namespace tl
