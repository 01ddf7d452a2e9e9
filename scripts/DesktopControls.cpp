/*
 * Turns this frame's key and pad actions into clicks on on-screen buttons, so whatever a button's
 * click does happens the same way for either input.
 */
#include "scripts/DesktopControls.h"

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace tl {

bool DesktopControls::Press(const Ref<Button>& b) {
  if (!b || !b->isActiveAndEnabled() || !b->interactable) return false;
  b->Click();
  return true;
}

void DesktopControls::Update() {
  Input* input = scene().engine().input;
  if (!input) return;
  if (input->GetActionDown(Action::Fire)) Press(fireButton);
  if (input->GetActionDown(Action::SwitchView)) Press(viewButton);
  // Stops at the first button that accepts the press, so one Confirm never clicks two; list order
  // decides which wins.
  if (input->GetActionDown(Action::Confirm))
    for (auto& b : confirmButtons)
      if (Press(b)) break;
}

void DesktopControls::Describe(TypeBuilder<DesktopControls>& t) {
  t.Field("fireButton", &DesktopControls::fireButton);
  t.Field("viewButton", &DesktopControls::viewButton);
  t.Field("confirmButtons", &DesktopControls::confirmButtons);
}

}  // namespace tl
