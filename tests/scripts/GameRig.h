// The objects of one level's scene that the game manager shows, hides and drives, made in code and
// wired the way the game scene wires them, for the behaviour tests.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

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

namespace test {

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

}  // namespace test
}  // namespace tl
