// Playing in a window: SDL's events go to the input, the scene runs on the real frame time at
// the player's frame cap, focus loss and Esc pause the game (PauseMenu), F12 saves a screenshot.
// Without a display it says so and plays a short headless demo instead.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/PauseMenu.h"

union SDL_Event;

namespace tl {

class AppServices;
class ScriptInput;
class Autopilot;
class AttractMode;

class WindowRunner {
 public:
  WindowRunner(Options options, AppServices& services);
  ~WindowRunner();
  // The exit status: 0 when the player quits, 1 after a load or run-time error.
  int Run();

  static constexpr double kDemoSeconds = 12;
  static constexpr double kDemoScreenshotEvery = 2;

 private:
  int RunDemo(const std::string& why);
  void Handle(const SDL_Event& e);
  void SaveScreenshotNow();
  void Resized();
  void WriteReport();

  Options options_;
  AppServices& services_;
  bool quit_ = false;
  PauseMenu pause_;
  bool pausedByFocus_ = false;  // resumes by itself when the focus comes back
  bool screenshotAsked_ = false;
  uint64_t lastFrame_ = 0;
  std::unique_ptr<ScriptInput> script_;  // --input alongside the player (recording runs only)
  std::vector<std::string> scriptErrors_;
  std::unique_ptr<Autopilot> autopilot_;  // --autopilot
  std::unique_ptr<AttractMode> attract_;  // the menu left alone plays itself  // SDL performance counter at the start of the last frame
};

}  // namespace tl
