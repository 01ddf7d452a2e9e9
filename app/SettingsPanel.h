// The settings window: every preference of PlayerSettings, put into effect at once and saved
// to the data directory as soon as it is changed.
//
// Keys and buttons: a click on a binding waits for the new key (or pad button); Esc while
// waiting cancels. A key another control read at the same time already has is refused and the
// clash shown, so that no press ever means two things.
#pragma once
#include <optional>

#include "engine/input/InputBindings.h"

namespace tl {

class AppServices;
class OverlayStyle;
struct Preferences;

class SettingsPanel {
 public:
  explicit SettingsPanel(AppServices& services) : services_(services) {}

  bool visible = false;
  // Draws the window while visible (closing it hides it again), sized by `style`.
  void Draw(const OverlayStyle& style);
  // A changed preference: applied to the running program and saved.
  void Changed();

  // What the player is rebinding: the slot waiting for a key or button, none when idle.
  struct Waiting {
    Control control = Control::Fire;
    bool button = false;
    int slot = 0;
  };
  const std::optional<Waiting>& waiting() const { return waiting_; }
  void StartWaiting(Waiting w);
  // Takes the key or button pressed while waiting (if any) into the bindings, refusing a clash;
  // true when the bindings changed.
  bool TakePressed(InputBindings& bindings);
  // The clash (or other note) of the last attempt, empty when there is none.
  const char* note() const { return note_; }

 private:
  void DrawBindings(InputBindings& bindings, bool& save);
  void StopWaiting();

  AppServices& services_;
  std::optional<Waiting> waiting_;
  char note_[160] = "";
};

}  // namespace tl
