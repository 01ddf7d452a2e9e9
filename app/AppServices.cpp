#include "app/AppServices.h"

#include <unistd.h>

#include <cstdio>

#include "engine/io/LoadError.h"

#include "app/AssetsDir.h"
#include "app/InputRecorder.h"
#include "app/RecordingHeader.h"
#include "app/Options.h"
#include "engine/EngineScene.h"
#include "engine/analytics/Analytics.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/store/PlayerSettings.h"
#include "engine/store/SettingsStore.h"

#include <SDL.h>

namespace tl {

namespace fs = std::filesystem;

AppServices::AppServices() = default;

void AppServices::StartFrom(const RecordingHeader& header) {
  if (header.progress) {
    settings->DeleteAll();
    for (auto& [key, value] : *header.progress) settings->SetInt(key, value);
  }
  if (header.preferences) preferences->values = PlayerSettings::FromInts(*header.preferences);
  ApplyPreferences();
}

void AppServices::StartRecording(const Options& o) {
  InputRecorder::Start start;
  start.seed = o.seed;
  start.fps = o.fps;
  start.width = width_;
  start.height = height_;
  start.sceneIndex = o.sceneIndex;
  for (auto& [key, value] : settings->values()) start.progress[key] = value;
  start.preferences = PlayerSettings::ToInts(preferences->values);
  start.bindings = input.bindings();
  recorder = std::make_unique<InputRecorder>(start);
  input.SetListener(recorder.get());
}

bool AppServices::FinishRecording(const std::string& path) {
  if (!recorder) return true;
  input.SetListener(nullptr);
  if (recorder->frames() == 0) {  // the run never started: there is nothing to replay
    recorder.reset();
    return true;
  }
  std::string error;
  bool ok = recorder->Save(path, error);
  if (ok)
    std::fprintf(stderr, "treadline: recorded %ld frames of input in %s\n", recorder->frames(), path.c_str());
  else
    std::fprintf(stderr, "treadline: %s\n", error.c_str());
  recorder.reset();
  return ok;
}

AppServices::~AppServices() {
  input.SetListener(nullptr);
  // Scenes first: their components hold voices, GPU resources and input.
  scenes.reset();
  graphics.reset();
  audio.reset();
  if (!benchDataDir_.empty()) {
    std::error_code ec;
    fs::remove_all(benchDataDir_, ec);
  }
}

bool AppServices::Start(const Options& o, std::string& error) {
  width_ = o.width;
  height_ = o.height;
  std::error_code ec;
  if (o.benchFrames && o.dataDir.empty()) {
    // A benchmark must neither read nor change the player's progress.
    benchDataDir_ = fs::temp_directory_path(ec) / ("treadline-bench-" + std::to_string(::getpid()));
    dataDir_ = benchDataDir_;
  } else {
    dataDir_ = o.dataDir.empty() ? SettingsStore::DefaultDataDir() : fs::path(o.dataDir);
  }
  dataDir_ = fs::absolute(dataDir_, ec);

  std::string tried;
  assetsDir_ = FindAssetsDir(o.assetsDir, &tried);
  if (assetsDir_.empty()) {
    // A scene file of one's own needs no assets unless it uses prefabs; those are then looked
    // for beside it.
    if (o.sceneFile.empty()) {
      error = "cannot find the assets folder (looked in " + tried + "); name it with --assets DIR";
      return false;
    }
    assetsDir_ = fs::absolute(fs::path(o.sceneFile), ec).parent_path();
  }

  settings = std::make_unique<SettingsStore>(dataDir_, &log);
  preferences = std::make_unique<PlayerSettings>(dataDir_, &log);
  // --fullscreen and --windowed on the command line win over the stored choice for this run.
  if (o.fullscreenAsked) preferences->values.fullscreen = o.fullscreen;
  // The keys count from the first frame on (a recording starts with them, before any device opens).
  input.SetBindings(preferences->values.bindings);
  if (o.benchFrames) SeedBenchProgress(o.benchLevel);
  analytics = std::make_unique<Analytics>(dataDir_, &log);
  input.SetScreenSize(width_, height_);
  scenes = std::make_unique<SceneManager>(assetsDir_, Engine{}, o.seed);
  scenes->SetSceneFactory([](Engine engine, uint64_t seed) { return MakeScene(engine, seed); });
  // The game scene has a few thousand objects; at this much work a frame it loads in the
  // background in well under the loading bar's own 6.7 seconds, and the frames stay short.
  scenes->asyncBudget = 400;
  ShareEngine();
  return true;
}

void AppServices::SeedBenchProgress(int level) {
  // A player past the tutorial, at the bench's level, who goes straight from the menu to play.
  for (const char* k : {"damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"})
    if (!settings->HasKey(k)) settings->SetInt(k, 1);
  if (!settings->HasKey("coinCount")) settings->SetInt("coinCount", 0);
  settings->SetInt("currentLevel", level);
  settings->SetInt("tutorial", 1);
  settings->SetInt("GoToGame", 1);
}

bool AppServices::OpenGraphics(const GraphicsOptions& options, std::string& error) {
  graphics = GraphicsDevice::Create(options, error);
  if (!graphics) return false;
  SetScreenSize(graphics->width(), graphics->height());
  return true;
}

void AppServices::UseNullGraphics(int width, int height) {
  graphics = GraphicsDevice::CreateNull(width, height);
  SetScreenSize(width, height);
}

void AppServices::OpenAudio(bool enabled) {
  std::string error;
  audio = AudioDevice::Create(enabled, error);
  if (enabled && !error.empty()) log.Info("sound: " + error);
  ApplyPreferences();
  ShareEngine();
}

Engine AppServices::engine() {
  Engine e;
  e.log = &log;
  e.settings = settings.get();
  e.analytics = analytics.get();
  e.input = &input;
  e.audio = audio.get();
  e.graphics = graphics.get();
  e.scenes = scenes.get();
  e.preferences = preferences ? &preferences->values : nullptr;
  e.screenWidth = width_;
  e.screenHeight = height_;
  return e;
}

void AppServices::SetScreenSize(int width, int height) {
  if (width > 0) width_ = width;
  if (height > 0) height_ = height;
  input.SetScreenSize(width_, height_);
  ShareEngine();
}

std::unique_ptr<SettingsStore> AppServices::UseProgressStore(std::unique_ptr<SettingsStore> store) {
  std::swap(settings, store);
  ShareEngine();
  return store;
}

void AppServices::ApplyPreferences() {
  if (!preferences) return;
  const Preferences& p = preferences->values;
  if (audio) audio->SetVolumes(p.masterVolume, p.effectsVolume, p.engineVolume);
  input.SetStickDeadZone(p.padDeadZone);
  input.SetBindings(p.bindings);
  if (graphics && graphics->window()) {
    SDL_GL_SetSwapInterval(p.vsync ? 1 : 0);
    bool full = (SDL_GetWindowFlags(graphics->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full != p.fullscreen) SDL_SetWindowFullscreen(graphics->window(), p.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }
}

void AppServices::ShareEngine() {
  if (!scenes) return;
  scenes->SetEngine(engine());
  // Textures and sounds are made while the loading screen shows, not before its first frame.
  scenes->SetPreparations({graphics ? graphics->gpu() : nullptr, audio ? audio->clips() : nullptr});
  // A scene keeps its own copy of the services; the running one learns the new size at once.
  if (Scene* s = scenes->Current()) {
    s->engine().screenWidth = width_;
    s->engine().screenHeight = height_;
  }
}

bool AppServices::OpenOffscreenGraphics(int width, int height, std::string& error, float resolutionScale) {
  GraphicsOptions g = GraphicsOptions::Offscreen(width, height);
  g.resolutionScale = resolutionScale;
  return OpenGraphics(g, error);
}

bool AppServices::LoadFirstScene(const Options& options, std::string* error) {
  auto fail = [&](const std::string& message) {
    std::fprintf(stderr, "treadline: %s\n", message.c_str());
    if (error) *error = message;
    return false;
  };
  if (!options.sceneFile.empty())
    scenes->LoadSceneFile(options.sceneFile);
  else
    scenes->LoadScene(options.sceneIndex);
  try {
    scenes->ApplyPending();
  } catch (const LoadError& e) {
    return fail(std::string("cannot load the scene:\n") + e.what());
  }
  if (!scenes->Current()) return fail("no scene was loaded");
  return true;
}

}  // namespace tl
