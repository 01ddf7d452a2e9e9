#include "app/WindowRunner.h"

#include <filesystem>
#include <memory>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/AppServices.h"
#include "app/AttractMode.h"
#include "app/Autopilot.h"
#include "app/FrameBench.h"
#include "app/HeadlessRunner.h"
#include "app/InputRecorder.h"
#include "app/InputScriptLoader.h"
#include "app/Report.h"
#include "engine/core/Log.h"
#include "app/Screenshot.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/io/LoadError.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/store/PlayerSettings.h"
#include "engine/ui/UiContext.h"

namespace tl {

namespace fs = std::filesystem;

WindowRunner::WindowRunner(Options options, AppServices& services)
    : options_(std::move(options)), services_(services), pause_(services) {}

WindowRunner::~WindowRunner() {
  attract_.reset();
  InputSource* mine = script_ ? static_cast<InputSource*>(script_.get()) : autopilot_.get();
  if (mine && services_.input.source() == mine) services_.input.SetSource(nullptr);
}

void WindowRunner::WriteReport() {
  if (options_.reportFile.empty()) return;
  Scene* scene = services_.scenes->Current();
  if (!scene) return;
  Report report;
  report.frames = services_.recorder ? services_.recorder->frames() : scene->time.frameCount;
  report.time = double(report.frames) / options_.fps;
  report.scene = scene->name;
  report.sceneIndex = scene->buildIndex;
  report.Watch(options_.watches, *scene);
  report.log = services_.log.Lines();
  report.errors = scriptErrors_;
  std::string error;
  if (!report.Write(options_.reportFile, &error)) std::fprintf(stderr, "treadline: %s\n", error.c_str());
}

int WindowRunner::RunDemo(const std::string& why) {
  std::fprintf(stderr,
               "treadline: no display available (%s); running the headless demo instead, use --headless for options\n",
               why.c_str());
  Options demo = options_;
  demo.headless = true;
  demo.seconds = kDemoSeconds;
  demo.frames.reset();
  demo.reportFile.clear();
  demo.screenshotEvery = kDemoScreenshotEvery;
  demo.screenshotDir = (services_.dataDir() / "screenshots" / "demo").string();
  // Unless a scene was asked for, the demo skips the loading screen and plays a level from the
  // menu with the scripted player of assets/demo/Demo.txt.
  if (options_.sceneFile.empty() && options_.sceneIndex == 0) {
    demo.sceneIndex = 1;
    std::filesystem::path script = services_.scenes->assets().dir() / "demo" / "Demo.txt";
    if (demo.inputFile.empty() && std::filesystem::exists(script)) demo.inputFile = script.string();
  }
  std::string error;
  if (!services_.OpenOffscreenGraphics(options_.width, options_.height, error)) {
    std::fprintf(stderr, "treadline: no screenshots either: %s\n", error.c_str());
    demo.screenshotEvery = 0;
    services_.UseNullGraphics(options_.width, options_.height);
  }
  std::fprintf(stderr, "treadline: playing %g seconds headless (slow where GL is software)...\n", kDemoSeconds);
  int status = HeadlessRunner(demo, services_).Run();
  return status;
}

void WindowRunner::Resized() {
  GraphicsDevice& g = *services_.graphics;
  int w = 0, h = 0;
  SDL_GetWindowSize(g.window(), &w, &h);
  g.OnResize(w, h);
  services_.SetScreenSize(g.width(), g.height());
  if (w > 0 && h > 0) services_.input.SetPointerScale({float(g.width()) / float(w), float(g.height()) / float(h)});
}

void WindowRunner::SaveScreenshotNow() {
  fs::path file = TimestampedScreenshotPath(services_.dataDir() / "screenshots");
  std::string error;
  if (SaveScreenshot(*services_.graphics, file, error))
    services_.log.Info("screenshot saved: " + file.string());
  else
    services_.log.Error(error);
}

void WindowRunner::Handle(const SDL_Event& e) {
  if (attract_) {
    bool acted = e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                 e.type == SDL_CONTROLLERBUTTONDOWN ||
                 (e.type == SDL_CONTROLLERAXISMOTION && std::abs(int(e.caxis.value)) > 16000);
    if (acted) {
      bool wasDemo = attract_->running();
      attract_->PlayerActed(double(SDL_GetTicks()) / 1000.0);
      if (wasDemo) return;  // the press that ends the demo does nothing else
    }
  }
  switch (e.type) {
    case SDL_QUIT: quit_ = true; return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Resized(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Held keys and buttons are let go (the pause does it), or the tank would drive on.
          if (!pause_.open()) {
            if (services_.recorder) {
              // Written down as the Esc it stands for, so that the replay pauses there too.
              services_.input.KeyDown(SDLK_ESCAPE);
              services_.input.KeyUp(SDLK_ESCAPE);
            } else {
              pause_.Pause();
            }
            pausedByFocus_ = true;
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (pausedByFocus_ && services_.recorder) {
            services_.input.KeyDown(SDLK_ESCAPE);
            services_.input.KeyUp(SDLK_ESCAPE);
          } else if (pausedByFocus_) {
            pause_.Resume();
          }
          pausedByFocus_ = false;
          lastFrame_ = SDL_GetPerformanceCounter();  // the time away is not a frame
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F12) {
        screenshotAsked_ = true;
        return;
      }
      break;
    default: break;
  }
  services_.input.HandleSdlEvent(e);
}

int WindowRunner::Run() {
  GraphicsOptions g;
  g.width = options_.width;
  g.height = options_.height;
  const Preferences& prefs = services_.preferences->values;
  g.fullscreen = prefs.fullscreen;
  g.dynamicResolution = !options_.fixedResolution;
  g.presentLate = true;
  g.resolutionScale = options_.resolutionScale;
  g.vsync = prefs.vsync && !options_.benchFrames;  // the bench measures the frame, not the display's refresh
  std::string error;
  UiContext::Get().BakeFontsAhead();  // beside the window's opening, off the first frame's path
  if (!services_.OpenGraphics(g, error)) return RunDemo(error);
  // With no display SDL falls back to a driver that shows nothing; a window nobody sees would
  // run until killed.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "offscreen" || driver == "dummy") {
    services_.graphics.reset();
    return RunDemo("SDL found no display and chose its " + driver + " video driver");
  }
  services_.OpenAudio(true);
  // Controllers are optional: without the subsystem the keyboard and pointer still play.
  bool controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!services_.LoadFirstScene(options_)) {
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return 1;
  }
  Resized();
  UiContext::Get().overlay = [this] { pause_.Draw(); };
  if (!options_.inputFile.empty()) {
    script_ = LoadInputScript(options_.inputFile, *services_.scenes,
                              [this](const std::string& error) { scriptErrors_.push_back(error); });
    if (!script_) return 1;
    services_.input.SetSource(script_.get());
  } else if (options_.autopilot) {
    autopilot_ = std::make_unique<Autopilot>(*services_.scenes);
    services_.input.SetSource(autopilot_.get());
  } else if (!services_.recorder) {
    attract_ = std::make_unique<AttractMode>(services_);
  }
  // A recording steps the game by the fixed frame time of its replay; the frame cap then keeps
  // it near real time.
  const bool fixedStep = services_.recorder != nullptr;

  SceneManager& scenes = *services_.scenes;
  const double ticks = double(SDL_GetPerformanceFrequency());
  std::unique_ptr<FrameBench> bench;
  if (options_.benchFrames) bench = std::make_unique<FrameBench>(*options_.benchFrames, Options::kBenchWarmup);
  lastFrame_ = SDL_GetPerformanceCounter();
  const uint64_t began = lastFrame_;
  long framesDrawn = 0;
  double nextDue = 0;  // seconds after `began` when the next frame may start
  long halfFrames = -1;  // a timed run's frames by half time: the second half is past loading
  uint64_t halfAt = 0;
  int status = 0;
  try {
    while (!quit_) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Handle(e);
      if (quit_) break;
      uint64_t start = SDL_GetPerformanceCounter();
      if (options_.seconds && double(start - began) / ticks >= *options_.seconds) break;
      Scene& scene = *scenes.Current();
      // The scene's clock clamps a long stall (a dragged window, a debugger) itself.
      const double frameTime = fixedStep ? 1.0 / double(options_.fps) : double(start - lastFrame_) / ticks;
      scene.Frame(float(frameTime));
      lastFrame_ = start;
      pause_.AfterFrame();
      if (attract_) attract_->Tick(double(SDL_GetTicks()) / 1000.0, pause_.InMenu(), pause_.open());
      if (services_.recorder) services_.recorder->FrameDone();
      if (pause_.quitRequested()) quit_ = true;
      pausedByFocus_ = pausedByFocus_ && pause_.open();
      // From one frame's start to the next: the frame, its present and the events between.
      if (bench && scene.time.frameCount > 1) {
        bench->Record(frameTime);
        if (bench->done()) {
          std::printf("%s\n", bench->Summary("window " + std::to_string(g.width) + "x" + std::to_string(g.height) +
                                              " level " + std::to_string(options_.benchLevel))
                                   .c_str());
          break;
        }
      }
      if (screenshotAsked_) {
        SaveScreenshotNow();
        screenshotAsked_ = false;
      }
      services_.graphics->Present();
      ++framesDrawn;
      if (options_.seconds && halfFrames < 0 && double(SDL_GetPerformanceCounter() - began) / ticks >= *options_.seconds / 2) {
        halfFrames = framesDrawn;
        halfAt = SDL_GetPerformanceCounter();
      }
      // The player's frame cap stands in for the rate the game asks for (60 unless changed).
      int target = fixedStep ? options_.fps : prefs.frameCap > 0 ? prefs.frameCap : -1;
      scenes.ApplyPending();
      if (target > 0 && !bench) {
        // Frames are due on a fixed schedule, so that the time spent between frames (events,
        // a sleep that overshoots) does not add up; vsync may already have waited. After a slow
        // frame the schedule starts again from now rather than rushing to catch up.
        double now = double(SDL_GetPerformanceCounter() - began) / ticks;
        nextDue += 1.0 / target;
        if (nextDue < now - 1.0 / target) nextDue = now;
        if (nextDue > now) std::this_thread::sleep_for(std::chrono::duration<double>(nextDue - now));
      }
    }
  } catch (const LoadError& e) {
    std::fprintf(stderr, "treadline: cannot load the next scene:\n%s\n", e.what());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "treadline: the game stopped: %s\n", e.what());
    status = 1;
  }
  UiContext::Get().overlay = nullptr;
  WriteReport();
  if (options_.seconds) {
    uint64_t end = SDL_GetPerformanceCounter();
    double spent = double(end - began) / ticks, second = halfFrames >= 0 ? double(end - halfAt) / ticks : 0;
    std::fprintf(stderr, "treadline: drew %ld frames in %.2f s (%.2f fps; %.2f fps in the second half)\n", framesDrawn,
                 spent, spent > 0 ? framesDrawn / spent : 0.0, second > 0 ? (framesDrawn - halfFrames) / second : 0.0);
  }
  if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return status;
}

}  // namespace tl
