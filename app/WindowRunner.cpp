#include "app/WindowRunner.h"

#include <filesystem>
#include <memory>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "app/AppServices.h"
#include "app/FrameBench.h"
#include "app/HeadlessRunner.h"
#include "app/Screenshot.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/LoadError.h"
#include "engine/render/GraphicsDevice.h"

namespace tl {

namespace fs = std::filesystem;

WindowRunner::WindowRunner(Options options, AppServices& services)
    : options_(std::move(options)), services_(services) {}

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
  switch (e.type) {
    case SDL_QUIT: quit_ = true; return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: Resized(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // Held keys and buttons are let go, or the tank would drive on by itself.
          paused_ = true;
          services_.input.ReleaseAll();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          paused_ = false;
          lastFrame_ = SDL_GetPerformanceCounter();  // the pause is not a frame
          break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE) {
        quit_ = true;
        return;
      }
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
  g.fullscreen = options_.fullscreen;
  g.dynamicResolution = !options_.fixedResolution;
  g.vsync = !options_.benchFrames;  // the bench measures the frame, not the display's refresh
  std::string error;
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

  SceneManager& scenes = *services_.scenes;
  const double ticks = double(SDL_GetPerformanceFrequency());
  std::unique_ptr<FrameBench> bench;
  if (options_.benchFrames) bench = std::make_unique<FrameBench>(*options_.benchFrames, Options::kBenchWarmup);
  lastFrame_ = SDL_GetPerformanceCounter();
  int status = 0;
  try {
    while (!quit_) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) Handle(e);
      if (quit_) break;
      uint64_t start = SDL_GetPerformanceCounter();
      Scene& scene = *scenes.Current();
      if (paused_) {
        // Keep the window alive and answering, without stepping the game.
        services_.graphics->Present();
        SDL_Delay(50);
        continue;
      }
      // The scene's clock clamps a long stall (a dragged window, a debugger) itself.
      const double frameTime = double(start - lastFrame_) / ticks;
      scene.Frame(float(frameTime));
      lastFrame_ = start;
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
      int target = scene.time.targetFrameRate;  // read before a scene switch drops the scene
      scenes.ApplyPending();
      if (target > 0 && !bench) {
        // Vsync may already have waited; sleep only what is left of the frame's share.
        double spent = double(SDL_GetPerformanceCounter() - start) / ticks;
        double left = 1.0 / target - spent;
        if (left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
      }
    }
  } catch (const LoadError& e) {
    std::fprintf(stderr, "treadline: cannot load the next scene:\n%s\n", e.what());
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "treadline: the game stopped: %s\n", e.what());
    status = 1;
  }
  if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  return status;
}

}  // namespace tl
