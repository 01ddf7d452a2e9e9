// The services that outlive a scene: one of each per run of the program, shared by every scene
// loaded in it. A scene reaches them through Scene::engine(); any of them may be absent in a test.
#pragma once

namespace tl {

class Log;
class SettingsStore;
class Analytics;
class Input;
class AudioDevice;
class GraphicsDevice;
class SceneManager;
struct Preferences;

struct Engine {
  Log* log = nullptr;
  SettingsStore* settings = nullptr;
  Analytics* analytics = nullptr;
  Input* input = nullptr;
  AudioDevice* audio = nullptr;
  GraphicsDevice* graphics = nullptr;
  SceneManager* scenes = nullptr;
  const Preferences* preferences = nullptr;  // the player's; absent: the defaults
  int screenWidth = 1280;
  int screenHeight = 720;
};

}  // namespace tl
