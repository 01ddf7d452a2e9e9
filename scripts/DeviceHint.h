// A hint that speaks of the device the player last used: "Drag..." to a finger or mouse, the
// bound key to a keyboard player, the pad button to a controller player. {Fire}, {SwitchView},
// {Confirm}, {Back}, {Pause}, {Forward}, {Backward}, {Left} and {Right} in a text stand for the
// first key or button the player has bound to that control.
#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Text;

class DeviceHint : public Behaviour {
 public:
  Ref<Text> label;
  std::string touchText, keyboardText, controllerText;

  void Start() override;
  void Update() override;
  static void Describe(TypeBuilder<DeviceHint>& t);

  // `text` with each action's placeholder replaced by its bound key's or button's name.
  static std::string WithBindings(std::string text, InputDevice device, const InputBindings& bindings);

 private:
  void Show(InputDevice device, const InputBindings& bindings);
  InputDevice shown_ = InputDevice::Pointer;
  InputBindings shownBindings_;
  bool shownOnce_ = false;
};

}  // namespace tl
