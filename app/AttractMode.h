// A windowed game left in its menu for 30 seconds plays itself (the autopilot) until a key, a
// button or a touch: the player then gets the menu back as they left it. The demo plays on a
// copy of the progress kept in a temporary folder, so that what it wins or loses is never the
// player's; the scene is reloaded at the start and at the end so that it reads the right one.
#pragma once
#include <filesystem>
#include <memory>

#include "app/Autopilot.h"

namespace tl {

class AppServices;
class SettingsStore;

class AttractMode {
 public:
  static constexpr double kIdleSeconds = 30;

  explicit AttractMode(AppServices& services);
  ~AttractMode();

  // Once a frame with the real time in seconds; `inMenu` says whether the game's menu is up.
  void Tick(double now, bool inMenu, bool paused);
  // The player pressed, touched or moved a stick: the idle clock restarts and a demo ends.
  void PlayerActed(double now);
  bool running() const { return autopilot_ != nullptr; }

 private:
  void Start();
  void Stop();

  AppServices& services_;
  std::unique_ptr<Autopilot> autopilot_;
  std::unique_ptr<SettingsStore> playersProgress_;  // set aside while the demo plays
  std::filesystem::path demoDir_;
  double lastActed_ = 0;
};

}  // namespace tl
