// The program's command line, parsed into plain values so that it can be checked without running
// anything. See docs/HARNESS.md for every flag.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/WatchExpression.h"

namespace tl {

struct Options {
  bool headless = false;
  bool fullscreen = false;  // --fullscreen; --windowed (the default) clears it
  bool fullscreenAsked = false;  // either flag was given: it wins over the stored preference
  // --fixed-resolution: a window on a software rasteriser keeps the 3D view at full size even
  // when frames miss their budget.
  bool fixedResolution = false;
  // --resolution-scale S: the 3D view is drawn at S of the screen's size every frame (0 = not forced).
  float resolutionScale = 0.f;
  int width = 1280;
  int height = 720;

  int sceneIndex = 0;     // build index in assets/scenes/manifest.json
  std::string sceneFile;  // when set, this file is loaded instead of a build index
  std::string assetsDir;  // empty: found next to the source tree or the binary
  std::string dataDir;    // empty: SettingsStore::DefaultDataDir()
  uint64_t seed = 1;
  // Which of these were given on the command line: a recording's header fills in the others.
  bool seedGiven = false, fpsGiven = false, sizeGiven = false, sceneGiven = false, lengthGiven = false;
  std::string recordFile;  // --record: the game's input is written there as an input script
  bool autopilot = false;  // --autopilot: the game plays itself through the player's controls

  // --bench-frames N: plays level benchLevel of the game scene with no input, uncapped (no vsync,
  // no frame-rate target), in a window or headless with offscreen GL, and prints the frame-time
  // percentiles of N frames after kBenchWarmup frames. Progress lives in a data dir of its own.
  std::optional<long> benchFrames;
  int benchLevel = 20;
  static constexpr long kBenchWarmup = 60;

  // Headless runs only.
  std::optional<double> seconds;
  std::optional<long> frames;
  int fps = 60;
  std::string inputFile;
  std::vector<WatchExpression> watches;
  std::string reportFile = "-";  // "-" is standard output
  std::string screenshot;        // written after the run
  double screenshotEvery = 0;    // seconds of game time between screenshots; 0: none
  std::string screenshotDir;     // empty: <data dir>/screenshots

  // The number of frames a headless run steps: the bench's warm-up and frames, else --frames,
  // else --seconds at --fps, else 10 s.
  long FrameCount() const;
  bool WantsScreenshots() const { return !screenshot.empty() || screenshotEvery > 0; }
};

// The outcome of reading the command line. When run is false the program prints out and err and
// exits with exitCode at once: 0 for --help and --version, 2 for a bad argument.
struct ParsedCommandLine {
  Options options;
  bool run = true;
  int exitCode = 0;
  std::string out;
  std::string err;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);  // args[0] is the program

}  // namespace tl
