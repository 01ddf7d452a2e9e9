/*
 * Turns the command line into Options, or into an exit code with text to print. The CLI library
 * handles syntax, ranges and options that exclude each other; the checks after the parse cover
 * what depends on the mode (window, headless or recording) and parse the watch expressions. A bad
 * argument comes back with run false and code 2, while help and version come back with code 0.
 * FrameCount later turns the length options into a number of frames.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tl {

namespace {

// "1280x720" -> width, height; both 1..16384.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  std::string w = text.substr(0, x), h = text.substr(x + 1);
  // Digits only: stoi would accept a leading space or sign and would stop quietly at trailing text
  // such as a second x.
  if (w.find_first_not_of("0123456789") != std::string::npos || h.find_first_not_of("0123456789") != std::string::npos)
    return false;
  // Five digits are enough for 16384 and cannot overflow an int, so stoi cannot throw. This also
  // refuses padded numbers such as 001280.
  if (w.size() > 5 || h.size() > 5) return false;
  width = std::stoi(w);
  height = std::stoi(h);
  // Width and height are already overwritten when this is false, so the caller must drop them;
  // ParseCommandLine does, by returning an error instead of the options.
  return width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
}

// A validator that checks without adding its name to the help text's "PATH" or "DIR".
CLI::Validator Quiet(CLI::Validator v) {
  v.description("");
  return v;
}

// NaN passes every comparison-based check ("nan <= 0" is false) and infinity is past any use:
// a number argument must be finite.
const CLI::Validator kFinite(
    [](std::string& text) {
      // Text that is no number gives 0 here and passes; the option's own conversion to a number
      // refuses it. An overflow such as 1e999 gives infinity and is refused here.
      char* end = nullptr;
      double v = std::strtod(text.c_str(), &end);
      return std::isfinite(v) ? std::string() : "expected a finite number, got " + text;
    },
    "", "FINITE");

// The library's parse errors are put through this as well, so they read like the errors found by
// the later checks.
ParsedCommandLine Usage(std::string message) {
  ParsedCommandLine r;
  r.run = false;
  r.exitCode = 2;
  r.err = "treadline: " + message + "\nRun with --help for more information.\n";
  return r;
}

}  // namespace

long Options::FrameCount() const {
  // The warmup is added on top: asking for 600 frames still leaves 600 to measure after the first
  // kBenchWarmup are dropped.
  if (benchFrames) return kBenchWarmup + *benchFrames;
  if (frames) return *frames;
  double s = seconds ? *seconds : 10.0;
  // Rounded, not cut off: 0.29 s at 100 fps multiplies to 28.999999999999996 and must still give
  // 29 frames. With no length given, 10 s at 60 fps make 600.
  return long(std::llround(s * fps));
}

// The first element must be the program's name, as in main, because the parser skips it. The
// pointers refer to the caller's strings, which outlive the call.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (auto& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(int(argv.size()), argv.data());
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  Options o;
  // Most options write straight into o during the parse, so o must stay in place until parsing is
  // over; it is moved out only at the end.
  CLI::App app{
      "Treadline: a 3D tank game. Without --headless it opens a window; with --headless it runs\n"
      "as fast as it can at a fixed frame time and writes a JSON report (see docs/HARNESS.md).",
      "treadline"};
  app.footer(
      "Exit status: 0 when the run ends normally, 1 on a load or run-time error, 2 on a bad argument.\n"
      "Example: treadline --headless --scene 1 --seconds 20 --watch GameManager.currentLevel --report -");
  app.set_version_flag("--version", std::string("treadline ") + TL_VERSION);

  std::string size, sceneFile;
  std::vector<std::string> watchTexts;
  app.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time, and write a report");
  // Just somewhere for the flag to write; whether it was given is asked of the option pointer
  // below.
  bool windowedFlag = false;
  auto* windowed = app.add_flag("--windowed", windowedFlag, "Open a window (the default)");
  auto* fullscreen = app.add_flag("--fullscreen", o.fullscreen, "Open a full-screen window");
  windowed->excludes(fullscreen);
  auto* fixedResolution = app.add_flag("--fixed-resolution", o.fixedResolution,
                                       "Keep the 3D view at full size on a software renderer, however slow");
  auto* resolutionScale = app.add_option("--resolution-scale", o.resolutionScale,
                                         "Draw the 3D view at S (0.25 to 1) of the screen's size, stretched onto it")
                              ->type_name("S")
                              ->check(kFinite)
                              ->check(Quiet(CLI::Range(0.25, 1.0)));
  resolutionScale->excludes(fixedResolution);
  app.add_option("--size", size, "Window or offscreen size WIDTHxHEIGHT (default 1280x720)")->type_name("WxH");
  auto* scene = app.add_option("--scene", o.sceneIndex, "Build index of the scene to load (default 0)")
                    ->type_name("N")
                    ->check(CLI::NonNegativeNumber);
  app.add_option("--scene-file", sceneFile, "Load this scene file instead of a build index")
      ->type_name("PATH")
      ->check(Quiet(CLI::ExistingFile))
      ->excludes(scene);
  app.add_option("--assets", o.assetsDir, "The assets folder (default: found next to the program)")
      ->type_name("DIR")
      ->check(Quiet(CLI::ExistingDirectory));
  app.add_option("--data-dir", o.dataDir, "Where settings, analytics and screenshots go")->type_name("DIR");
  auto* seedOpt = app.add_option("--seed", o.seed, "Seed of the scene's random generator (default 1)")->type_name("N");
  app.add_option("--record", o.recordFile,
                 "Write the game's input to FILE as an input script that --headless --input replays")
      ->type_name("FILE");
  app.add_flag("--autopilot", o.autopilot, "Let the game play itself through the player's controls");

  // Headless only.
  double seconds = 0;
  // Plain locals, copied to the optional fields only if the option was given. That keeps --frames
  // 0, a valid request, apart from no --frames at all.
  long frames = 0;
  // The upper bound with the highest --fps gives 1.0e6 x 1000 = 1.0e9 frames, which fits even a
  // 32-bit long.
  auto* secondsOpt = app.add_option("--seconds", seconds,
                                    "Game seconds to run (default 10); in a window, real seconds, then it quits and says how many frames it drew")
                         ->type_name("S")
                         ->check(kFinite)
                         ->check(CLI::PositiveNumber)
                         ->check(Quiet(CLI::Range(0.0, 1.0e6)));  // frames = seconds x fps must fit
  auto* framesOpt = app.add_option("--frames", frames, "Frames to run")->type_name("N")->check(CLI::NonNegativeNumber);
  framesOpt->excludes(secondsOpt);
  auto* fps = app.add_option("--fps", o.fps, "Fixed frame rate of the run (default 60)")
                  ->type_name("N")
                  ->check(CLI::Range(1, 1000));
  auto* input = app.add_option("--input", o.inputFile, "Input script to play (see docs/HARNESS.md)")
                    ->type_name("FILE")
                    ->check(Quiet(CLI::ExistingFile));
  auto* watch =
      app.add_option("--watch", watchTexts, "Report the value of EXPR at the end; repeatable")->type_name("EXPR");
  auto* report =
      app.add_option("--report", o.reportFile, "Write the report to FILE, or - for standard output (the default)")
          ->type_name("FILE|-");
  auto* shot =
      app.add_option("--screenshot", o.screenshot, "Save a PNG screenshot of the last frame")->type_name("FILE");
  auto* every = app.add_option("--screenshot-every", o.screenshotEvery, "Save a screenshot every S game seconds")
                    ->type_name("S")
                    ->check(kFinite)
                    ->check(CLI::PositiveNumber);
  auto* shotDir = app.add_option("--screenshot-dir", o.screenshotDir,
                                 "Where --screenshot-every writes (default: <data dir>/screenshots)")
                      ->type_name("DIR");
  // A folder without --screenshot-every would have nothing to go into it, so it is refused.
  shotDir->needs(every);

  long benchFrames = 0;
  auto* bench = app.add_option("--bench-frames", benchFrames,
                               "Play a level with no input, uncapped, and print the frame-time percentiles of N frames")
                    ->type_name("N")
                    ->check(CLI::PositiveNumber);
  // A benchmark sets its own length, so the other two ways of giving one are refused beside it.
  bench->excludes(secondsOpt)->excludes(framesOpt);
  app.add_option("--bench-level", o.benchLevel, "The level --bench-frames plays (default 20)")
      ->type_name("N")
      ->check(CLI::PositiveNumber)
      ->needs(bench);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help and version requests arrive as exceptions too. The library's exit writes their text to
    // out and returns 0; any other code becomes 2 and its text is replaced by the form Usage
    // gives.
    std::ostringstream out, err;
    int code = app.exit(e, out, err);
    ParsedCommandLine r;
    r.run = false;
    r.exitCode = code == 0 ? 0 : 2;
    r.out = out.str();
    r.err = err.str();
    if (r.exitCode != 0) r = Usage(e.what());
    return r;
  }

  // An empty text means no --size, and the default width and height stay.
  if (!size.empty() && !ParseSize(size, o.width, o.height))
    return Usage("--size: expected WIDTHxHEIGHT such as 1280x720, got \"" + size + "\"");
  o.sceneFile = sceneFile;
  o.fullscreenAsked = *windowed || *fullscreen;
  // An option tests true when it appeared on the command line, whatever its value: --seed 1 counts
  // as given although 1 is the default.
  o.seedGiven = bool(*seedOpt);
  o.fpsGiven = bool(*fps);
  o.sizeGiven = !size.empty();
  o.sceneGiven = *scene || !sceneFile.empty();
  o.lengthGiven = *secondsOpt || *framesOpt;
  if (*secondsOpt) o.seconds = seconds;
  if (*framesOpt) o.frames = frames;
  if (*bench) {
    o.benchFrames = benchFrames;
    if (!*scene && sceneFile.empty()) o.sceneIndex = 1;  // the game scene, past the loading screen
  }

  if (o.headless) {
    if (*windowed || *fullscreen) return Usage("--headless cannot be combined with --windowed or --fullscreen");
    if (*fixedResolution) return Usage("--fixed-resolution is for a window; headless pictures are always full size");
  } else {
    // The first option found in this order is the one named in the error. --seconds is not in the
    // list because a window accepts it, as real seconds.
    for (const CLI::Option* opt : {framesOpt, fps, shot, every})
      if (*opt) return Usage(opt->get_name() + " needs --headless");
    // A recording window may play a script alongside the player and report its watches when it
    // closes, to be set beside the replay's report.
    if (o.recordFile.empty()) {
      for (const CLI::Option* opt : {input, watch, report})
        if (*opt) return Usage(opt->get_name() + " needs --headless (or --record)");
    }

  }
  // Parsed here so that a bad expression ends with code 2 before anything is loaded; the first bad
  // one is reported.
  for (auto& text : watchTexts) {
    std::string error;
    auto w = WatchExpression::Parse(text, &error);
    if (!w) return Usage("--watch \"" + text + "\": " + error);
    o.watches.push_back(std::move(*w));
  }
  // Must come before the line that clears reportFile for a window: the other way round, every
  // window run without --report would be refused here.
  if (o.reportFile.empty()) return Usage("--report needs a file name or -");
  // Both would supply the input, and the game reads from a single source at a time.
  if (o.autopilot && *input) return Usage("--autopilot plays by itself: it cannot be combined with --input");
  if (!o.headless && !*report) o.reportFile.clear();  // a window reports only when asked to

  ParsedCommandLine r;
  r.options = std::move(o);
  return r;
}

}  // namespace tl
