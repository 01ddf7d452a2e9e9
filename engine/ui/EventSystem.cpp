/*
 * Registers the component with the scene's UiSystem while it is enabled; without a UiSystem
 * nothing happens.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace tl {

void EventSystem::OnEnable() {
  if (auto* ui = scene().Get<UiSystem>()) ui->Register(*this);
}

void EventSystem::OnDisable() {
  if (auto* ui = scene().Get<UiSystem>()) ui->Unregister(*this);
}

}  // namespace tl
