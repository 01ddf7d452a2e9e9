// Keyboard and game-controller play for desktops: the same buttons a finger presses, pressed by
// keys. Fire (Space, pad A) presses the fire button, Switch view (V, Tab, pad Y) the view button,
// Confirm (Enter, pad Start) the play button in the menu or continue on a result panel. A button
// that is hidden or reloading ignores its key, exactly as it ignores a finger. Driving and aiming
// from WASD, the arrows or the left stick go through the joystick (JoystickManager).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Button;

class DesktopControls : public Behaviour {
 public:
  Ref<Button> fireButton;
  Ref<Button> viewButton;
  std::vector<Ref<Button>> confirmButtons;  // the first one on screen is pressed

  void Update() override;
  static void Describe(TypeBuilder<DesktopControls>& t);

 private:
  static bool Press(const Ref<Button>& b);
};

}  // namespace tl
