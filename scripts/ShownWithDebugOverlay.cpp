/*
 * Compares the target's own active flag with the overlay's each frame and switches it only on a
 * difference; without a target or UI system nothing changes.
 */
#include "scripts/ShownWithDebugOverlay.h"

#include "engine/core/Scene.h"
#include "engine/ui/UiSystem.h"

namespace tl {

void ShownWithDebugOverlay::Update() {
  SceneObject* t = target.Get();
  const UiSystem* ui = scene().Get<UiSystem>();
  if (!t || !ui) return;
  if (t->activeSelf() != ui->debugOverlayVisible) t->SetActive(ui->debugOverlayVisible);
}

void ShownWithDebugOverlay::Describe(TypeBuilder<ShownWithDebugOverlay>& t) {
  t.Field("target", &ShownWithDebugOverlay::target);
}

}  // namespace tl
