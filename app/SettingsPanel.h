// The settings window: every preference of PlayerSettings, put into effect at once and saved
// to the data directory as soon as it is changed.
#pragma once

namespace tl {

class AppServices;
struct Preferences;

class SettingsPanel {
 public:
  explicit SettingsPanel(AppServices& services) : services_(services) {}

  bool visible = false;
  // Draws the window while visible (closing it hides it again).
  void Draw();
  // A changed preference: applied to the running program and saved.
  void Changed();

 private:
  AppServices& services_;
};

}  // namespace tl
