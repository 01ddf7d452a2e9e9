// The services one run of the program keeps from start to end (the debug log, settings,
// analytics, input, sound, graphics, the scene manager), made in that order and dropped in the
// reverse one, so that every scene goes before the devices it draws and plays through.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace tl {

struct Options;
struct GraphicsOptions;
class SettingsStore;
class PlayerSettings;
class Analytics;
class AudioDevice;
class GraphicsDevice;
class SceneManager;
class InputRecorder;
struct RecordingHeader;

class AppServices {
 public:
  AppServices();
  ~AppServices();
  AppServices(const AppServices&) = delete;

  // The data directory, settings, analytics, input and the scene manager (with MakeScene as its
  // factory and the run's seed). False and the reason in `error` when the assets are not found.
  bool Start(const Options& options, std::string& error);
  // Opens the graphics device; false and why in `error` (the device stays unset).
  bool OpenGraphics(const GraphicsOptions& options, std::string& error);
  void UseNullGraphics(int width, int height);
  // An offscreen GL context of that size, for headless screenshots.
  bool OpenOffscreenGraphics(int width, int height, std::string& error, float resolutionScale = 0.f);
  // Sound through SDL (a window) or the null device (headless).
  void OpenAudio(bool enabled);

  // What scenes are given; call after the devices are open, and again after a resize.
  Engine engine();
  // The window's drawable changed size: later scenes, the running scene and input all follow.
  void SetScreenSize(int width, int height);
  // Puts the player's preferences into effect where they live outside the scenes: the sound
  // volumes, the controller's dead zone, and (with a window) vertical sync and full screen.
  // Scenes read the rest through Engine::preferences as they go.
  void ApplyPreferences();
  // Swaps the progress store scenes loaded from now on use; returns the one in use before.
  std::unique_ptr<SettingsStore> UseProgressStore(std::unique_ptr<SettingsStore> store);

  // A replay starts from the progress and preferences its recording started from: they replace
  // what the data directory held, in memory (the game saves progress as it goes, as always).
  void StartFrom(const RecordingHeader& header);
  // --record: listens to the input from now on; FinishRecording writes the script.
  void StartRecording(const Options& options);
  bool FinishRecording(const std::string& path);
  // Loads the scene the options name (a file, or a build index) and switches to it; false, with
  // the reason on stderr, when it cannot be loaded.
  // Prints why it failed; also puts the message in *error when given.
  bool LoadFirstScene(const Options& options, std::string* error = nullptr);

  const std::filesystem::path& dataDir() const { return dataDir_; }
  const std::filesystem::path& assetsDir() const { return assetsDir_; }

  Log log;
  std::unique_ptr<SettingsStore> settings;
  std::unique_ptr<PlayerSettings> preferences;
  std::unique_ptr<Analytics> analytics;
  Input input;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<GraphicsDevice> graphics;
  std::unique_ptr<SceneManager> scenes;
  std::unique_ptr<InputRecorder> recorder;  // set while --record is on
  // Progress stores taken out of use while a scene may still read them: kept until the end.
  std::vector<std::unique_ptr<SettingsStore>> retiredStores;

 private:
  void ShareEngine();
  void SeedBenchProgress(int level);
  std::filesystem::path dataDir_;
  std::filesystem::path benchDataDir_;  // made for a --bench-frames run, removed at the end
  std::filesystem::path assetsDir_;
  int width_ = 1280;
  int height_ = 720;
};

}  // namespace tl
