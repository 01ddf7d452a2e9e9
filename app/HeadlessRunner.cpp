#include "app/HeadlessRunner.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/AppServices.h"
#include "app/FrameBench.h"
#include "app/OperationCall.h"
#include "app/Screenshot.h"
#include "app/WidgetLocator.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptInput.h"
#include "engine/io/LoadError.h"
#include "engine/render/GraphicsDevice.h"

namespace tl {

namespace fs = std::filesystem;

HeadlessRunner::HeadlessRunner(Options options, AppServices& services)
    : options_(std::move(options)), services_(services) {}

HeadlessRunner::~HeadlessRunner() {
  if (services_.input.source() == script_.get()) services_.input.SetSource(nullptr);
}

void HeadlessRunner::Fail(const std::string& message) {
  services_.log.Error(message);
  report_.errors.push_back(message);
}

bool HeadlessRunner::OpenDevices() {
  if (!services_.graphics) {
    if (options_.WantsScreenshots() || options_.benchFrames) {
      std::string error;
      if (!services_.OpenOffscreenGraphics(options_.width, options_.height, error)) {
        std::fprintf(stderr, "treadline: %s need offscreen OpenGL: %s\n",
                     options_.benchFrames ? "rendering benchmarks" : "screenshots", error.c_str());
        return false;
      }
    } else {
      services_.UseNullGraphics(options_.width, options_.height);
    }
  }
  if (!services_.audio) services_.OpenAudio(false);
  return true;
}

bool HeadlessRunner::LoadInput() {
  if (options_.inputFile.empty()) return true;
  try {
    script_ = std::make_unique<ScriptInput>(ScriptInput::Load(options_.inputFile));
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "treadline: %s\n", e.what());
    return false;
  }
  SceneManager& scenes = *services_.scenes;
  ScriptInput::WidgetLocator find = MakeWidgetLocator(scenes);
  script_->SetWidgetLocator([this, find](const std::string& path, Vec2& centre) {
    if (find(path, centre)) return true;
    // The script's own message goes to the log; a test that clicks nothing must not pass.
    report_.errors.push_back("click " + path + ": no such widget on screen");
    return false;
  });
  script_->SetCallHandler([this, &scenes](const std::string& type, const std::string& op, std::optional<int> arg) {
    Scene* scene = scenes.Current();
    std::string error = scene ? CallOperation(*scene, type + "." + op, arg) : "call " + type + "." + op + ": no scene";
    if (!error.empty()) Fail(error);
  });
  services_.input.SetSource(script_.get());
  return true;
}

void HeadlessRunner::TakeScreenshots(long frame, bool last) {
  const GraphicsDevice& device = *services_.graphics;
  std::string error;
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
  if (last && !options_.screenshot.empty()) {
    if (SaveScreenshot(device, options_.screenshot, error))
      report_.screenshots.push_back(options_.screenshot);
    else
      Fail(error);
  }
}

void HeadlessRunner::Step(long frame) {
  SceneManager& scenes = *services_.scenes;
  if (frame > 0) scenes.ApplyPending();  // between frames: loads asked for during the last one
  scenes.Current()->Frame(1.f / float(options_.fps));
  report_.frames = frame + 1;
  TakeScreenshots(frame + 1, frame + 1 == options_.FrameCount());
  services_.graphics->Present();
}

int HeadlessRunner::Run() {
  if (!OpenDevices() || !LoadInput() || !services_.LoadFirstScene(options_)) return 1;
  nextShot_ = options_.screenshotEvery;
  const long frames = options_.FrameCount();
  std::unique_ptr<FrameBench> bench;
  if (options_.benchFrames) bench = std::make_unique<FrameBench>(*options_.benchFrames, Options::kBenchWarmup);
  try {
    for (long f = 0; f < frames; ++f) {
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
    if (frames == 0 && !options_.screenshot.empty()) TakeScreenshots(0, true);
  } catch (const LoadError& e) {
    Fail(std::string("cannot load the next scene:\n") + e.what());
  } catch (const std::exception& e) { Fail(std::string("the run stopped: ") + e.what()); }
  Finish();
  return report_.errors.empty() ? 0 : 1;
}

void HeadlessRunner::Finish() {
  Scene& scene = *services_.scenes->Current();
  report_.time = double(report_.frames) / options_.fps;
  report_.scene = scene.name;
  report_.sceneIndex = scene.buildIndex;
  report_.Watch(options_.watches, scene);
  report_.log = services_.log.Lines();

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
    report_.errors.push_back(error);
  }
}

}  // namespace tl
