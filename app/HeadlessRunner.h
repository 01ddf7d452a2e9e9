// A run without a window: the scene is stepped at a fixed frame time as fast as the machine goes,
// an input script is played, screenshots are rendered offscreen, and a report is written at the end.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/PauseMenu.h"
#include "app/Report.h"

namespace tl {

class AppServices;
class ScriptInput;
class Autopilot;

class HeadlessRunner {
 public:
  HeadlessRunner(Options options, AppServices& services);
  ~HeadlessRunner();

  // Opens the devices the options need unless they are open already (offscreen GL for
  // screenshots, else none; no sound), loads the scene, runs and reports. Returns the exit status:
  // 0, or 1 after a load error, a failed call, click or screenshot, or an unwritable report.
  int Run();

 private:
  bool OpenDevices();
  bool LoadInput();
  void Step(long frame);
  void TakeScreenshots(long frame, bool last);
  void Fail(const std::string& message);
  // A problem that stops the run before its first frame: printed, and in the report.
  bool StartFailed(const std::string& message);
  void Finish();

  Options options_;
  AppServices& services_;
  std::unique_ptr<ScriptInput> script_;
  std::unique_ptr<Autopilot> autopilot_;
  Report report_;
  double nextShot_ = 0;
  PauseMenu pause_;  // the script's Esc pauses as the player's does
};

}  // namespace tl
