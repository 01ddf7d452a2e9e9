// Small game scenes built in code for the behaviour tests: each test gets a data directory of its
// own (settings store and analytics), an input to press, and a game manager wired to everything
// it shows, hides and drives, the way the game scene wires it.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"

namespace tl {

class GameManager;
class TankController;
class HealthControllerPlayer;
class JoystickManager;
class Text;
class Image;
class Light;
class RenderSettings;
class ParticleEffect;
class TrailRenderer;
class PhysicsBody;
class SceneManager;

namespace test {

constexpr float kFrame = 1.f / 60.f;

// Everything the game manager refers to, as one level's scene holds it.
struct GameRig {
  struct Options {
    std::vector<int> envStates{0, 1, 1};  // three levels, two themes
    std::vector<int> enemy1{1, 2, 3}, enemy2{1, 1, 1}, enemy3{1, 0, 2}, enemy4{0, 0, 0};
    int dotsPerRow = 10;
    int guns = 4;
  };

  Scene* scene = nullptr;
  GameManager* gm = nullptr;
  SceneObject *menuCanvas = nullptr, *menuCamera = nullptr, *game = nullptr, *camera3rdView = nullptr,
             *cameraFPS = nullptr, *fpsPanel = nullptr, *crosshair3rd = nullptr, *winPanel = nullptr,
             *losePanel = nullptr, *canvasMinimap = nullptr, *cameraMinimap = nullptr, *bottomPanel = nullptr,
             *shootBtn = nullptr, *joystickPanel = nullptr, *tankHealthbar = nullptr, *hideEffect = nullptr,
             *tutUI = nullptr, *tutStuff = nullptr, *firstSpawner = nullptr, *turretSensor = nullptr;
  Text *coinText = nullptr, *levelNumberText = nullptr, *levelRewardText = nullptr;
  std::array<Text*, 4> prices{};
  std::array<std::vector<SceneObject*>, 4> dots;  // damage, armour, wheels, reload
  std::vector<SceneObject*> hands, gunButtons, guns, envs;
  Image *crosshair1 = nullptr, *crosshair2 = nullptr;
  Light* light = nullptr;
  RenderSettings* sky = nullptr;
  std::vector<Color> crosshairColors{{1, 0, 0, 1}, {0, 1, 0, 1}};
  std::vector<Color> lightColors{{1, 1, 0.5f, 1}, {0.2f, 0.3f, 0.9f, 0.5f}};
  std::vector<std::string> skyMats{"SkyDesert", "SkyNight"};
  SceneObject* tankObject = nullptr;
  TankController* tank = nullptr;
  PhysicsBody* tankBody = nullptr;
  HealthControllerPlayer* health = nullptr;
  JoystickManager* joystick = nullptr;
  SceneObject *knob = nullptr, *ring = nullptr;
  std::vector<ParticleEffect*> dusts1, dusts2;
  std::vector<TrailRenderer*> skids1, skids2;
  ParticleEffect* groundDust = nullptr;

  // Builds the rig into a scene whose lifecycle is held; nothing wakes until Wake().
  static GameRig Build(Scene& scene, const Options& options);
  static GameRig Build(Scene& scene) { return Build(scene, Options{}); }
  void Wake();
};

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Engine MakeEngine();
  // A scene with every engine service, its lifecycle held so that fields can be set before Awake.
  std::unique_ptr<Scene> NewScene(uint64_t seed = 1);
  // A game scene built and woken: the manager's creation step has run, its start-up runs in the
  // first frame.
  GameRig StartGame(const GameRig::Options& options);
  GameRig StartGame() { return StartGame(GameRig::Options{}); }
  // The program starts again on the same data directory: the store holds only what was saved.
  void RestartProgram();
  // Stored values as a fresh start of the program would read them.
  int SavedInt(const std::string& key, int missing = -12345);
  bool SavedHas(const std::string& key);
  void Run(float seconds, float dt = kFrame);
  void Frames(int n, float dt = kFrame);
  std::vector<nlohmann::json> AnalyticsLines(const std::string& event);
  bool LogHas(const std::string& line) const;

  std::filesystem::path dir;
  Log log;
  Input input;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Analytics> analytics;
  // Run and Frames step the scene manager's current scene when there is one (tests of reloads),
  // else `scene`.
  SceneManager* scenes = nullptr;
  std::unique_ptr<Scene> scene;
};

}  // namespace test
}  // namespace tl
