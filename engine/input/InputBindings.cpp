/*
 * Builds the default bindings from one table and keeps later changes free of clashes. The table's
 * onMenus flag decides which controls can clash, and SetKey and SetButton check it through
 * KeyClash and ButtonClash before they write a slot. ToNames and FromNames turn the slots into SDL
 * names and back. FromNames first collects what the names ask for without checking, then replays
 * it through the same setters, so a loaded set obeys the rule too.
 */
#include "engine/input/InputBindings.h"

namespace tl {

namespace {

// A row's position is its Control value, so a new control needs its row at the matching place and
// kControls raised. A row left out would be zero-filled, with a null fileName that FromFileName
// cannot compare.
struct ControlInfo {
  const char* fileName;
  const char* label;
  bool onMenus;  // read on the menus rather than in play
  Key keys[InputBindings::kPerControl];
  int buttons[InputBindings::kPerControl];
};
// Indexed by Control.
constexpr ControlInfo kControlInfo[InputBindings::kControls] = {
    {"Fire", "Fire", false, {SDLK_SPACE, SDLK_UNKNOWN}, {SDL_CONTROLLER_BUTTON_A, -1}},
    {"SwitchView", "Switch view", false, {SDLK_v, SDLK_TAB}, {SDL_CONTROLLER_BUTTON_Y, -1}},
    {"Confirm", "Play, continue", true, {SDLK_RETURN, SDLK_KP_ENTER}, {SDL_CONTROLLER_BUTTON_START, -1}},
    {"Back", "Back", true, {SDLK_ESCAPE, SDLK_UNKNOWN}, {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}},
    {"Pause", "Pause", false, {SDLK_ESCAPE, SDLK_UNKNOWN}, {SDL_CONTROLLER_BUTTON_START, -1}},
    // The moves have no pad buttons by default: the left stick drives; a d-pad may be bound.
    {"Forward", "Drive forward", false, {SDLK_w, SDLK_UP}, {-1, -1}},
    {"Backward", "Drive backward", false, {SDLK_s, SDLK_DOWN}, {-1, -1}},
    {"Left", "Turn left", false, {SDLK_a, SDLK_LEFT}, {-1, -1}},
    {"Right", "Turn right", false, {SDLK_d, SDLK_RIGHT}, {-1, -1}},
};

// The results of the setters are ignored here, so a new default that clashes would silently stay
// unbound. Escape may stand under both Back and Pause because only Back is read on the menus.
InputBindings MakeDefaults() {
  InputBindings b;
  for (int c = 0; c < InputBindings::kControls; ++c)
    for (int s = 0; s < InputBindings::kPerControl; ++s) {
      // Set one by one: the defaults never clash, so none is refused.
      b.SetKey(Control(c), s, kControlInfo[c].keys[s]);
      b.SetButton(Control(c), s, kControlInfo[c].buttons[s]);
    }
  return b;
}

std::string ButtonName(int button) {
  // The null check matters because a std::string cannot be built from a null pointer; an empty
  // slot and a button without a name both give "".
  const char* name = button >= 0 ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button)) : nullptr;
  return name ? name : "";
}

std::string SlotName(Control c, const char* kind, int slot) {
  // Slots count from 0 in code and from 1 in names: slot 0 of Fire's keys is "bind.Fire.key1".
  return std::string("bind.") + InputBindings::FileName(c) + "." + kind + std::to_string(slot + 1);
}

}  // namespace

InputBindings::InputBindings() {
  // The zeroes that keys_ starts with already mean SDLK_UNKNOWN, but button 0 is
  // SDL_CONTROLLER_BUTTON_A, so empty button slots have to be filled with -1.
  for (auto& buttons : buttons_) buttons.fill(kNoButton);
}

const InputBindings& InputBindings::Defaults() {
  static const InputBindings defaults = MakeDefaults();
  return defaults;
}

const char* InputBindings::FileName(Control c) { return kControlInfo[size_t(c)].fileName; }
const char* InputBindings::Label(Control c) { return kControlInfo[size_t(c)].label; }

std::optional<Control> InputBindings::FromFileName(const std::string& name) {
  for (int c = 0; c < kControls; ++c)
    if (name == kControlInfo[c].fileName) return Control(c);
  return std::nullopt;
}

bool InputBindings::ReadTogether(Control a, Control b) {
  return kControlInfo[size_t(a)].onMenus == kControlInfo[size_t(b)].onMenus;
}

bool InputBindings::HasKey(Control c, Key k) const {
  // An empty slot never counts as a match. Without this, clearing a slot would clash with any
  // other control that has an empty one.
  if (k == SDLK_UNKNOWN) return false;
  for (Key bound : keys_[size_t(c)])
    if (bound == k) return true;
  return false;
}

bool InputBindings::HasButton(Control c, int button) const {
  if (button < 0) return false;
  for (int bound : buttons_[size_t(c)])
    if (bound == button) return true;
  return false;
}

std::optional<Control> InputBindings::KeyClash(Control c, Key k) const {
  for (int o = 0; o < kControls; ++o)
    if (Control(o) != c && ReadTogether(c, Control(o)) && HasKey(Control(o), k)) return Control(o);
  return std::nullopt;
}

std::optional<Control> InputBindings::ButtonClash(Control c, int button) const {
  for (int o = 0; o < kControls; ++o)
    if (Control(o) != c && ReadTogether(c, Control(o)) && HasButton(Control(o), button)) return Control(o);
  return std::nullopt;
}

bool InputBindings::SetKey(Control c, int slot, Key k, Control* clash) {
  if (slot < 0 || slot >= kPerControl) return false;
  // The clash test comes before any write, so a refusal leaves both slots as they were.
  if (auto other = KeyClash(c, k)) {
    if (clash) *clash = *other;
    return false;
  }
  auto& keys = keys_[size_t(c)];
  // `1 - slot` is the other slot only while kPerControl is 2. With Forward on W and Up, putting W
  // in slot 1 empties slot 0 and replaces Up, leaving W alone.
  if (k != SDLK_UNKNOWN && keys[size_t(1 - slot)] == k) keys[size_t(1 - slot)] = SDLK_UNKNOWN;
  keys[size_t(slot)] = k;
  return true;
}

bool InputBindings::SetButton(Control c, int slot, int button, Control* clash) {
  if (slot < 0 || slot >= kPerControl) return false;
  // A number outside SDL's range is not refused: it becomes kNoButton, so the call clears the slot
  // and returns true.
  if (button < kNoButton || button >= SDL_CONTROLLER_BUTTON_MAX) button = kNoButton;
  if (auto other = ButtonClash(c, button)) {
    if (clash) *clash = *other;
    return false;
  }
  auto& buttons = buttons_[size_t(c)];
  if (button >= 0 && buttons[size_t(1 - slot)] == button) buttons[size_t(1 - slot)] = kNoButton;
  buttons[size_t(slot)] = button;
  return true;
}

std::map<std::string, std::string> InputBindings::ToNames() const {
  std::map<std::string, std::string> out;
  for (int c = 0; c < kControls; ++c)
    for (int s = 0; s < kPerControl; ++s) {
      Key k = key(Control(c), s);
      // An empty slot is written as an empty name and not left out, because FromNames reads a
      // missing name as the default.
      out[SlotName(Control(c), "key", s)] = k == SDLK_UNKNOWN ? "" : SDL_GetKeyName(k);
      out[SlotName(Control(c), "button", s)] = ButtonName(button(Control(c), s));
    }
  return out;
}

InputBindings InputBindings::FromNames(const std::map<std::string, std::string>& names, std::vector<std::string>& problems) {
  const InputBindings& d = Defaults();
  // What the file asks for, slot by slot; a name nobody knows asks for the default.
  InputBindings wanted = d;
  for (int ci = 0; ci < kControls; ++ci)
    for (int s = 0; s < kPerControl; ++s) {
      Control c = Control(ci);
      if (auto it = names.find(SlotName(c, "key", s)); it != names.end()) {
        // An empty name is a wish for an empty slot. Only a non-empty name that SDL cannot resolve
        // is a problem, and it leaves the default already in `wanted`.
        Key k = it->second.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(it->second.c_str());
        if (k == SDLK_UNKNOWN && !it->second.empty())
          problems.push_back("preferences: " + it->first + " names no key (\"" + it->second + "\"); using the default");
        else
          wanted.keys_[size_t(ci)][size_t(s)] = k;
      }
      if (auto it = names.find(SlotName(c, "button", s)); it != names.end()) {
        // SDL's invalid button is -1, the same as kNoButton, so the test below needs the text
        // itself to tell an unknown name from an empty one.
        int b = it->second.empty() ? kNoButton : int(SDL_GameControllerGetButtonFromString(it->second.c_str()));
        if (b < 0 && !it->second.empty())
          problems.push_back("preferences: " + it->first + " names no controller button (\"" + it->second + "\"); using the default");
        else
          wanted.buttons_[size_t(ci)][size_t(s)] = b;
      }
    }
  // The slots left at their defaults go in first, then the player's changes: a change that
  // clashes (a key named twice) is the one that gives way, to its default or else to nothing.
  InputBindings b;
  // Starting from empty slots lets two controls swap keys: with Left on D and Right on A, neither
  // default is placed in the first pass, so both changes fit in the second.
  for (int pass = 0; pass < 2; ++pass)
    for (int ci = 0; ci < kControls; ++ci)
      for (int s = 0; s < kPerControl; ++s) {
        Control c = Control(ci);
        Key k = wanted.key(c, s);
        // True for unchanged slots in pass 0 and for changed ones in pass 1, so each slot is tried
        // once. If Fire's key1 asks for W, Forward already holds it from pass 0 and Fire goes back
        // to Space.
        if ((k == d.key(c, s)) == (pass == 0) && !b.SetKey(c, s, k)) {
          // The default can be taken as well. With Fire's key1 on V and SwitchView's on W, Fire
          // gets V first; SwitchView is then refused W by Forward and V by Fire, and the slot
          // stays empty.
          bool fallback = b.SetKey(c, s, d.key(c, s));
          problems.push_back("preferences: " + SlotName(c, "key", s) + " (\"" + SDL_GetKeyName(k) +
                             "\") is already bound to another control; " + (fallback ? "using the default" : "left empty"));
        }
        int button = wanted.button(c, s);
        if ((button == d.button(c, s)) == (pass == 0) && !b.SetButton(c, s, button)) {
          bool fallback = b.SetButton(c, s, d.button(c, s));
          problems.push_back("preferences: " + SlotName(c, "button", s) + " (\"" + ButtonName(button) +
                             "\") is already bound to another control; " + (fallback ? "using the default" : "left empty"));
        }
      }
  return b;
}

}  // namespace tl
