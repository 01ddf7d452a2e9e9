/*
 * Fills the hint's label with the text for the last used device, replacing placeholders with the
 * names of bound inputs. Start shows it once; Update compares device and bindings with the copies
 * kept by Show and calls it again only on a difference. Without an input system, both fall back to
 * the pointer and the default bindings.
 */
#include "scripts/DeviceHint.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"

namespace tl {

namespace {

// The first key or button bound to the action.
std::string NameOf(Control a, InputDevice device, const InputBindings& bindings) {
  // Empty slots are skipped, so a control bound only in its second slot still gets a name; with
  // all slots empty the result is none.
  auto first = [&](auto get, auto none) {
    for (int s = 0; s < InputBindings::kPerControl; ++s)
      if (get(s) != none) return get(s);
    return none;
  };
  // Every device other than the controller, the pointer included, is given key names.
  if (device == InputDevice::Controller) {
    int button = first([&](int s) { return bindings.button(a, s); }, InputBindings::kNoButton);
    const char* name = button >= 0 ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button)) : nullptr;
    std::string out = name ? name : "?";
    // The cast matters because toupper is undefined for negative char values.
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
  }
  Key key = first([&](int s) { return bindings.key(a, s); }, Key(SDLK_UNKNOWN));
  const char* name = key != SDLK_UNKNOWN ? SDL_GetKeyName(key) : "";
  // SDL returns an empty string for a key without a name, which also becomes "?".
  return name && *name ? name : "?";
}

}  // namespace

std::string DeviceHint::WithBindings(std::string text, InputDevice device, const InputBindings& bindings) {
  // {Fire}, {Forward}, ...: each control by the name the preferences file gives it.
  for (int c = 0; c < InputBindings::kControls; ++c) {
    std::string placeholder = std::string("{") + InputBindings::FileName(Control(c)) + "}";
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
      std::string name = NameOf(Control(c), device, bindings);
      text.replace(at, placeholder.size(), name);
      // Searching resumes after the inserted name, so its own text is never expanded again. In
      // "{Fire} now" with the name "Space", at goes from 0 to 5.
      at += name.size();
    }
  }
  return text;
}

void DeviceHint::Show(InputDevice device, const InputBindings& bindings) {
  shown_ = device;
  // A copy, so that later rebinding shows up as a difference in Update.
  shownBindings_ = bindings;
  shownOnce_ = true;
  const std::string& text =
      device == InputDevice::Keyboard ? keyboardText : device == InputDevice::Controller ? controllerText : touchText;
  // A device without a text of its own keeps the touch text.
  if (label) label->text = WithBindings(text.empty() ? touchText : text, device, bindings);
}

void DeviceHint::Start() {
  Input* input = scene().engine().input;
  Show(input ? input->lastDevice() : InputDevice::Pointer, input ? input->bindings() : InputBindings::Defaults());
}

void DeviceHint::Update() {
  Input* input = scene().engine().input;
  InputDevice device = input ? input->lastDevice() : InputDevice::Pointer;
  const InputBindings& bindings = input ? input->bindings() : InputBindings::Defaults();
  // The text is rebuilt only when the device or a binding changes, not every frame.
  if (!shownOnce_ || device != shown_ || !(bindings == shownBindings_)) Show(device, bindings);
}

void DeviceHint::Describe(TypeBuilder<DeviceHint>& t) {
  t.Field("label", &DeviceHint::label);
  t.Field("touchText", &DeviceHint::touchText);
  t.Field("keyboardText", &DeviceHint::keyboardText);
  t.Field("controllerText", &DeviceHint::controllerText);
}

}  // namespace tl
