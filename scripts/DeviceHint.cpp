#include "scripts/DeviceHint.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace tl {

namespace {

std::string NameOf(Action a, InputDevice device) {
  if (device == InputDevice::Controller) {
    int button = Input::BoundButton(a);
    const char* name = button >= 0 ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button)) : nullptr;
    std::string out = name ? name : "?";
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  Key key = Input::BoundKey(a);
  const char* name = key != SDLK_UNKNOWN ? SDL_GetKeyName(key) : "";
  return name && *name ? name : "?";
}

}  // namespace

std::string DeviceHint::WithBindings(std::string text, InputDevice device) {
  static constexpr struct {
    const char* placeholder;
    Action action;
  } kPlaceholders[] = {{"{Fire}", Action::Fire}, {"{SwitchView}", Action::SwitchView}, {"{Confirm}", Action::Confirm}};
  for (auto& p : kPlaceholders)
    for (size_t at = text.find(p.placeholder); at != std::string::npos; at = text.find(p.placeholder, at)) {
      std::string name = NameOf(p.action, device);
      text.replace(at, std::char_traits<char>::length(p.placeholder), name);
      at += name.size();
    }
  return text;
}

void DeviceHint::Show(InputDevice device) {
  shown_ = device;
  shownOnce_ = true;
  const std::string& text =
      device == InputDevice::Keyboard ? keyboardText : device == InputDevice::Controller ? controllerText : touchText;
  // A device without a text of its own keeps the touch text.
  if (label) label->text = WithBindings(text.empty() ? touchText : text, device);
}

void DeviceHint::Start() {
  Input* input = scene().engine().input;
  Show(input ? input->lastDevice() : InputDevice::Pointer);
}

void DeviceHint::Update() {
  Input* input = scene().engine().input;
  InputDevice device = input ? input->lastDevice() : InputDevice::Pointer;
  if (!shownOnce_ || device != shown_) Show(device);  // the text is rebuilt only on a change of device
}

void DeviceHint::Describe(TypeBuilder<DeviceHint>& t) {
  t.Field("label", &DeviceHint::label);
  t.Field("touchText", &DeviceHint::touchText);
  t.Field("keyboardText", &DeviceHint::keyboardText);
  t.Field("controllerText", &DeviceHint::controllerText);
}

}  // namespace tl
