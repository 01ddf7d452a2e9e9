// Which keys and controller buttons stand for each game action and each of the four move
// directions: two keys and two pad buttons each, the player's to change in the settings panel.
// The defaults are the controls the game has always had.
//
// Controls are read in one of two places: in play (fire, switch view, pause, the moves) or on
// the menus (confirm, back). A key may serve one control of each (Esc is back on a menu and
// pause in play, a pad's Start confirms on a menu and pauses in play), but never two controls
// read at the same time: that is a clash, and a change that would make one is refused.
#pragma once
#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tl {

using Key = SDL_Keycode;

// The first five are the Actions in the same order.
enum class Control { Fire, SwitchView, Confirm, Back, Pause, Forward, Backward, Left, Right };

class InputBindings {
 public:
  static constexpr int kControls = 9;
  static constexpr int kPerControl = 2;  // keys (and buttons) per control
  static constexpr int kNoButton = -1;

  InputBindings();  // every slot empty
  static const InputBindings& Defaults();
  // How a control is named in the preferences file ("Fire", "Forward") and on the panel.
  static const char* FileName(Control c);
  static const char* Label(Control c);
  static std::optional<Control> FromFileName(const std::string& name);
  // Controls read in the same place as each other can clash; others may share a key.
  static bool ReadTogether(Control a, Control b);

  Key key(Control c, int slot) const { return keys_[size_t(c)][size_t(slot)]; }
  int button(Control c, int slot) const { return buttons_[size_t(c)][size_t(slot)]; }
  bool HasKey(Control c, Key k) const;
  bool HasButton(Control c, int button) const;

  // The other control read together with `c` that already has the key or button, if any.
  std::optional<Control> KeyClash(Control c, Key k) const;
  std::optional<Control> ButtonClash(Control c, int button) const;
  // Binds the key or button to the slot; refused (false, nothing changes, the other control in
  // *clash) when it clashes. A key the control already has in its other slot moves.
  // SDLK_UNKNOWN / kNoButton clear the slot.
  bool SetKey(Control c, int slot, Key k, Control* clash = nullptr);
  bool SetButton(Control c, int slot, int button, Control* clash = nullptr);

  // The bindings as the preferences file holds them, by SDL names: "bind.Fire.key1" = "Space",
  // "bind.Fire.button1" = "a", an empty name for an empty slot.
  std::map<std::string, std::string> ToNames() const;
  // Read back from those names. A name SDL does not know, or a key or button that
  // the file names for another control too, falls back to that slot's default (or stays empty
  // if the default clashes too), with one line in `problems` each; a missing name is the default.
  static InputBindings FromNames(const std::map<std::string, std::string>& names, std::vector<std::string>& problems);

  bool operator==(const InputBindings&) const = default;

 private:
  std::array<std::array<Key, kPerControl>, kControls> keys_{};
  std::array<std::array<int, kPerControl>, kControls> buttons_{};
};

}  // namespace tl
