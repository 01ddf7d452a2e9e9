/*
 * Drives a game from first load to final report with no player present. Run opens the devices,
 * hooks up the input source, loads the first scene and then calls Step once a frame, which plays
 * the frame, counts it and takes any screenshot due. Problems gather in report_.errors along the
 * way, and each way out of Run passes through Finish, which completes the report from the scene,
 * the settings, the autopilot and the log.
 */
#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/AppServices.h"
#include "app/Autopilot.h"
#include "app/InputScriptLoader.h"
#include "app/FrameBench.h"
#include "app/OperationCall.h"
#include "app/Screenshot.h"
#include "app/InputRecorder.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/input/ScriptInput.h"
#include "engine/io/LoadError.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiContext.h"

namespace tl {

namespace fs = std::filesystem;

HeadlessRunner::HeadlessRunner(Options options, AppServices& services)
    : options_(std::move(options)), services_(services), pause_(services) {}

// The input service is only referenced here and can outlive the runner, so it must not keep a
// pointer to a source that dies with it. LoadInput creates at most one of the two sources. The
// comparison leaves alone a source that someone else has set since.
HeadlessRunner::~HeadlessRunner() {
  InputSource* mine = script_ ? static_cast<InputSource*>(script_.get()) : autopilot_.get();
  if (mine && services_.input.source() == mine) services_.input.SetSource(nullptr);
}

bool HeadlessRunner::StartFailed(const std::string& message) {
  std::fprintf(stderr, "treadline: %s\n", message.c_str());
  report_.errors.push_back(message);
  return false;
}

// For trouble once the log is the right place to tell it; StartFailed prints straight to stderr
// instead. Both add to report_.errors, which alone turns the exit status to 1.
void HeadlessRunner::Fail(const std::string& message) {
  services_.log.Error(message);
  report_.errors.push_back(message);
}

bool HeadlessRunner::OpenDevices() {
  if (!services_.graphics) {
    // A benchmark needs real drawing just as a screenshot does; any other run gets by with the
    // null device.
    if (options_.WantsScreenshots() || options_.benchFrames) {
      std::string error;
      if (!services_.OpenOffscreenGraphics(options_.width, options_.height, error, options_.resolutionScale)) {
        return StartFailed(std::string(options_.benchFrames ? "rendering benchmarks" : "screenshots") +
                           " need offscreen OpenGL: " + error);
      }
    } else {
      services_.UseNullGraphics(options_.width, options_.height);
    }
  }
  if (!services_.audio) services_.OpenAudio(false);
  return true;
}

bool HeadlessRunner::LoadInput() {
  // The autopilot is looked at first, so an input file would be ignored beside it;
  // ParseCommandLine refuses the pair.
  if (options_.autopilot) {
    autopilot_ = std::make_unique<Autopilot>(*services_.scenes);
    services_.input.SetSource(autopilot_.get());
    return true;
  }
  if (options_.inputFile.empty()) return true;
  script_ = LoadInputScript(options_.inputFile, *services_.scenes, [this](const std::string& error) {
    // A click's own message reaches the log through the script; a failed call is logged here.
    if (error.rfind("click ", 0) == 0)
      report_.errors.push_back(error);
    else
      Fail(error);
  });
  // The loader has already handed the reason to the callback above, so nothing is added here.
  if (!script_) return false;
  services_.input.SetSource(script_.get());
  return true;
}

void HeadlessRunner::TakeScreenshots(long frame, bool last) {
  const GraphicsDevice& device = *services_.graphics;
  std::string error;
  // The slack absorbs rounding: three steps of 0.1 add up in doubles to slightly more than 0.3,
  // and without it frame 18 at 60 fps would miss its shot and frame 19 would take it. One call
  // takes at most one periodic shot.
  if (options_.screenshotEvery > 0 && double(frame) / options_.fps + 1e-9 >= nextShot_) {
    nextShot_ += options_.screenshotEvery;
    fs::path dir =
        options_.screenshotDir.empty() ? services_.dataDir() / "screenshots" : fs::path(options_.screenshotDir);
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.png", frame);
    if (SaveScreenshot(device, dir / name, error))
      report_.screenshots.push_back((dir / name).string());
    else
      Fail(error);
  }
  // Independent of the periodic shot, so the last frame may be saved under both names. This one
  // must be added after it: Finish looks for it at the end of the list.
  if (last && !options_.screenshot.empty()) {
    if (SaveScreenshot(device, options_.screenshot, error))
      report_.screenshots.push_back(options_.screenshot);
    else
      Fail(error);
  }
}

void HeadlessRunner::Step(long frame) {
  SceneManager& scenes = *services_.scenes;
  // Frame 0 skips this, as it plays the scene Run has just loaded.
  if (frame > 0) scenes.ApplyPending();  // between frames: loads asked for during the last one
  scenes.Current()->Frame(1.f / float(options_.fps));
  pause_.AfterFrame();
  if (services_.recorder) services_.recorder->FrameDone();
  // Updated every frame, so a run stopped by an exception still reports how many frames it
  // completed.
  report_.frames = frame + 1;
  // Screenshots count finished frames from 1: the shot after the first step is number 1, and the
  // last has the number FrameCount() returns.
  TakeScreenshots(frame + 1, frame + 1 == options_.FrameCount());
  services_.graphics->Present();
}

int HeadlessRunner::Run() {
  std::string loadError;
  // If the devices fail, LoadInput is not tried. The input source is in place before the scene
  // loads, so the first frame can already read it.
  if (!OpenDevices() || !LoadInput()) {
    Finish();  // the report is written whatever stopped the run
    return 1;
  }
  if (!services_.LoadFirstScene(options_, &loadError)) {
    report_.errors.push_back(loadError);
    Finish();
    return 1;
  }
  nextShot_ = options_.screenshotEvery;
  if (services_.graphics->HasGl()) UiContext::Get().overlay = [this] { pause_.Draw(); };
  const long frames = options_.FrameCount();
  std::unique_ptr<FrameBench> bench;
  // FrameCount() adds the same warmup to the run's length, so exactly the requested number of
  // frames is left to measure unless the run stops early.
  if (options_.benchFrames) bench = std::make_unique<FrameBench>(*options_.benchFrames, Options::kBenchWarmup);
  try {
    for (long f = 0; f < frames && !pause_.quitRequested(); ++f) {
      auto start = std::chrono::steady_clock::now();
      Step(f);
      if (bench) {
        // Wait for the GPU, or the figure would be how fast commands queue, not how fast they draw.
        services_.graphics->Finish();
        bench->Record(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    }
    if (bench)
      std::fprintf(stderr, "%s\n",
                   bench->Summary("headless " + std::to_string(options_.width) + "x" + std::to_string(options_.height) +
                                  " level " + std::to_string(options_.benchLevel))
                       .c_str());
    // With --frames 0 the loop never calls Step, so the last-frame screenshot has to be asked for
    // here.
    if (frames == 0 && !options_.screenshot.empty()) TakeScreenshots(0, true);
  } catch (const LoadError& e) {
    Fail(std::string("cannot load the next scene:\n") + e.what());
  } catch (const std::exception& e) { Fail(std::string("the run stopped: ") + e.what()); }
  // The overlay captures this runner and must not outlive it. The handlers above let a run stopped
  // by a standard exception reach this line too.
  if (services_.graphics->HasGl()) UiContext::Get().overlay = nullptr;
  Finish();
  // Read after Finish, which can add errors of its own: failed saves or an unwritable report.
  return report_.errors.empty() ? 0 : 1;
}

void HeadlessRunner::Finish() {
  // Game time, not time on the clock: 600 frames at 60 fps are 10 seconds however fast they ran.
  report_.time = double(report_.frames) / options_.fps;
  // Finish also runs after a failed start, when there may be no scene to describe.
  if (Scene* scene = services_.scenes ? services_.scenes->Current() : nullptr) {
    report_.scene = scene->name;
    report_.sceneIndex = scene->buildIndex;
    report_.Watch(options_.watches, *scene);
  }
  // Saves that failed: the run went on, but a caller checking the report must see them.
  if (services_.settings)
    for (const std::string& failure : services_.settings->SaveFailures()) report_.errors.push_back(failure);
  if (autopilot_) {
    report_.autopilot = {{"levelsWon", autopilot_->levelsWon()}, {"levelsLost", autopilot_->levelsLost()}};
    std::string won;
    for (int level : autopilot_->levelsWon()) won += (won.empty() ? "" : ", ") + std::to_string(level);
    std::fprintf(stderr, "treadline: the autopilot won %zu level%s%s%s and lost %zu\n", autopilot_->levelsWon().size(),
                 autopilot_->levelsWon().size() == 1 ? "" : "s", won.empty() ? "" : ": ", won.c_str(),
                 autopilot_->levelsLost().size());
  }
  report_.log = services_.log.Lines();

  // With three periodic shots and a final one the list holds four; the final one is recognised by
  // its path at the end and announced alone, which leaves three to count.
  size_t periodic = report_.screenshots.size();
  if (periodic > 0 && report_.screenshots.back() == options_.screenshot) {
    std::fprintf(stderr, "treadline: saved a screenshot: %s\n", options_.screenshot.c_str());
    --periodic;
  }
  if (periodic > 0)
    std::fprintf(stderr, "treadline: saved %zu screenshot%s in %s\n", periodic, periodic == 1 ? "" : "s",
                 fs::path(report_.screenshots.front()).parent_path().string().c_str());
  if (options_.reportFile.empty()) return;
  std::string error;
  if (!report_.Write(options_.reportFile, &error)) {
    std::fprintf(stderr, "treadline: %s\n", error.c_str());
    // Too late for the report itself, but Run still returns 1 because of it.
    report_.errors.push_back(error);
  }
}

}  // namespace tl
