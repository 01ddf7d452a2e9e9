/*
 * Builds in code the scene that the behaviour tests run against: menu, level and tutorial objects,
 * a tank, a joystick and a manager that refers to them. Objects are created first and their
 * addresses kept in the rig. The tank controller and joystick are then wired to their parts, and
 * the manager is filled last from the rig's own fields, so a test and the manager look at the same
 * objects. Building only creates and wires; waking is a separate call, which leaves a test room to
 * change fields in between.
 */
#include "tests/scripts/GameRig.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/JoystickManager.h"
#include "scripts/TankController.h"

namespace tl::test {

namespace {

// Without a parent the object is created with a null parent transform. Callers keep the address of
// the returned object, so the rig is only usable while the scene and its objects exist.
SceneObject& Obj(Scene& scene, const std::string& name, bool active = true, SceneObject* parent = nullptr) {
  SceneObject& o = scene.CreateObject(name, parent ? &parent->transform() : nullptr);
  o.SetActive(active);
  return o;
}

Text& Label(Scene& scene, const std::string& name) { return Obj(scene, name).AddComponent<Text>(); }

}  // namespace

// The rig is returned by value, which is sound because its pointers lead to scene objects and
// never into the rig itself.
GameRig GameRig::Build(Scene& scene, const Options& o) {
  GameRig r;
  r.scene = &scene;
  r.menuCanvas = &Obj(scene, "MenuCanvas");
  r.menuCamera = &Obj(scene, "MenuCamera");
  // The starting state is the menu: its canvas and camera are active while the game root, the
  // first-person view and both result panels are off.
  r.game = &Obj(scene, "Game", false);
  r.camera3rdView = &Obj(scene, "Camera3rd");
  r.cameraFPS = &Obj(scene, "CameraFPS", false);
  r.fpsPanel = &Obj(scene, "FPSpanel", false);
  r.crosshair3rd = &Obj(scene, "Crosshair3rd");
  r.winPanel = &Obj(scene, "WinPanel", false);
  r.losePanel = &Obj(scene, "LosePanel", false);
  r.canvasMinimap = &Obj(scene, "CanvasMinimap");
  r.cameraMinimap = &Obj(scene, "CameraMinimap");
  r.bottomPanel = &Obj(scene, "BottomPanel");
  r.shootBtn = &Obj(scene, "ShootBtn");
  r.joystickPanel = &Obj(scene, "JoystickPanel");
  r.tankHealthbar = &Obj(scene, "TankHealthbar");
  r.hideEffect = &Obj(scene, "HideEffect", false);
  r.tutUI = &Obj(scene, "TutUI", false);
  r.tutStuff = &Obj(scene, "TutStuff", false);
  r.firstSpawner = &Obj(scene, "FirstSpawner");
  r.turretSensor = &Obj(scene, "TurretSensor", false);
  r.coinText = &Label(scene, "CoinText");
  r.levelNumberText = &Label(scene, "LevelNumber");
  r.levelRewardText = &Label(scene, "LevelReward");
  // Hints 0 and 2 are shown as authored; the others are shown by the tutorial's steps.
  for (int i = 0; i < 5; ++i) r.hands.push_back(&Obj(scene, "Hand" + std::to_string(i), i == 0 || i == 2));
  // The row order is a contract: index k here must match rowDots further down. For example, k = 1
  // and i = 3 makes "ArmorDot3", which ends up in armorDots.
  const char* rows[] = {"Damage", "Armor", "Wheels", "Reload"};
  for (int k = 0; k < 4; ++k) {
    r.prices[size_t(k)] = &Label(scene, std::string(rows[k]) + "Price");
    for (int i = 0; i < o.dotsPerRow; ++i)
      r.dots[size_t(k)].push_back(&Obj(scene, std::string(rows[k]) + "Dot" + std::to_string(i), false));
  }
  for (int i = 0; i < o.guns; ++i) r.gunButtons.push_back(&Obj(scene, "BuyGun" + std::to_string(i)));

  SceneObject& env = Obj(scene, "Environment");
  r.sky = &env.AddComponent<RenderSettings>();
  r.light = &Obj(scene, "Sun").AddComponent<Light>();
  r.crosshair1 = &Obj(scene, "Crosshair1").AddComponent<Image>();
  r.crosshair2 = &Obj(scene, "Crosshair2").AddComponent<Image>();
  // The number of themes comes from crosshairColors, two by default, and not from the options. A
  // new theme also needs entries in skyMats and lightColors, which are separate lists.
  for (size_t t = 0; t < r.crosshairColors.size(); ++t) r.envs.push_back(&Obj(scene, "Env" + std::to_string(t), false));

  // The tank, floating with no gravity so that only the drive moves it.
  r.tankObject = &Obj(scene, "Tank");
  r.tankObject->tag = "Soldier";
  r.tankBody = &r.tankObject->AddComponent<PhysicsBody>();
  r.tankBody->useGravity = false;
  r.health = &r.tankObject->AddComponent<HealthControllerPlayer>();
  r.tank = &r.tankObject->AddComponent<TankController>();
  // Tank, turret body, gun and muzzle form one parent chain, so turning an upper part carries
  // those below it. The controller's "turret" is the gun, and its "output" is the muzzle.
  SceneObject& turretBody = Obj(scene, "TurretBody", true, r.tankObject);
  SceneObject& gun = Obj(scene, "Gun", true, &turretBody);
  SceneObject& muzzle = Obj(scene, "Muzzle", true, &gun);
  // The offset is local to the gun, so the muzzle stays 2 units along the gun's own z axis however
  // the gun turns.
  muzzle.transform().SetLocalPosition({0, 0, 2});
  TankController& t = *r.tank;
  t.turretBody = &turretBody.transform();
  t.turret = &gun.transform();
  t.output = &muzzle.transform();
  t.healthController = r.health;
  t.crosshair = &Obj(scene, "Crosshair").transform();
  auto& engine = Obj(scene, "EngineSound", true, r.tankObject).AddComponent<AudioSource>();
  // This has to be set before the scene wakes, or the flag would come too late to keep the sound
  // from starting by itself.
  engine.playOnAwake = false;
  t.audioSource2 = &engine;
  r.groundDust = &Obj(scene, "GroundDust", true, r.tankObject).AddComponent<ParticleEffect>();
  t.dustParticle = r.groundDust;
  // Each pass adds one theme's left and right dust and skid marks, all inactive. Index th means
  // the same theme in all four lists, in the rig and in the controller alike.
  for (size_t th = 0; th < r.crosshairColors.size(); ++th) {
    std::string n = std::to_string(th);
    r.dusts1.push_back(&Obj(scene, "DustL" + n, false, r.tankObject).AddComponent<ParticleEffect>());
    r.dusts2.push_back(&Obj(scene, "DustR" + n, false, r.tankObject).AddComponent<ParticleEffect>());
    r.skids1.push_back(&Obj(scene, "SkidL" + n, false, r.tankObject).AddComponent<TrailRenderer>());
    r.skids2.push_back(&Obj(scene, "SkidR" + n, false, r.tankObject).AddComponent<TrailRenderer>());
    t.dusts1.push_back(r.dusts1.back());
    t.dusts2.push_back(r.dusts2.back());
    t.skids1.push_back(r.skids1.back());
    t.skids2.push_back(r.skids2.back());
  }
  // Gun i here belongs with "BuyGun" i above, as both loops run to the same count. The manager
  // later receives these same objects. A count of zero leaves the lists empty.
  for (int i = 0; i < o.guns; ++i) {
    r.guns.push_back(&Obj(scene, "ExtraGun" + std::to_string(i), false, r.tankObject));
    t.tankGuns.push_back(r.guns.back());
  }

  // The floating joystick on its panel.
  SceneObject& stick = Obj(scene, "Joystick", true, r.joystickPanel);
  stick.AddComponent<RectTransform>();
  r.joystick = &stick.AddComponent<JoystickManager>();
  // Ring and knob are siblings under the stick, so moving one does not drag the other along.
  r.ring = &Obj(scene, "Ring", true, &stick);
  r.knob = &Obj(scene, "Knob", true, &stick);
  r.joystick->joystickOut = &r.ring->transform();
  r.joystick->joystickIn = &r.knob->transform();
  t.joystickManager = r.joystick;

  GameManager& gm = Obj(scene, "GameManager").AddComponent<GameManager>();
  r.gm = &gm;
  // The four enemy lists and envStates run in parallel by level, with three entries each by
  // default. A test that changes the number of levels should supply all five.
  gm.enemy1InLevel = o.enemy1;
  gm.enemy2InLevel = o.enemy2;
  gm.enemy3InLevel = o.enemy3;
  gm.enemy4InLevel = o.enemy4;
  gm.menuCanvas = r.menuCanvas;
  gm.menuCamera = r.menuCamera;
  gm.game = r.game;
  gm.camera3rdView = r.camera3rdView;
  gm.cameraFPS = r.cameraFPS;
  gm.FPSpanel = r.fpsPanel;
  gm.crosshair3rd = r.crosshair3rd;
  gm.coinText = r.coinText;
  gm.tankController = r.tank;
  gm.envStates = o.envStates;
  gm.crosshair1 = r.crosshair1;
  gm.crosshair2 = r.crosshair2;
  gm.crosshairColors = r.crosshairColors;
  for (auto* e : r.envs) gm.envs.push_back(e);
  gm.skyMats = r.skyMats;
  gm.directionalLight = r.light;
  gm.lightColors = r.lightColors;
  gm.joystickManager = r.joystick;
  gm.winPanel = r.winPanel;
  gm.losePanel = r.losePanel;
  gm.canvasMinimap = r.canvasMinimap;
  gm.cameraMinimap = r.cameraMinimap;
  gm.bottomPanel = r.bottomPanel;
  gm.shootBtn = r.shootBtn;
  gm.joystickPanel = r.joystickPanel;
  gm.tankHealthbar = r.tankHealthbar;
  gm.levelNumberText = r.levelNumberText;
  gm.levelRewardText = r.levelRewardText;
  gm.hideEffect = r.hideEffect;
  gm.tutUI = r.tutUI;
  gm.tutStuff = r.tutStuff;
  gm.firstSpawner = r.firstSpawner;
  gm.turretSensor = r.turretSensor;
  for (auto* h : r.hands) gm.handTuts.push_back(h);
  for (auto* p : r.prices) gm.upgradePricesText.push_back(p);
  // These point at the manager's own lists, so pushing fills them in place. The dots go in one at
  // a time because the rig holds plain pointers and the manager holds Ref elements.
  std::vector<Ref<SceneObject>>* rowDots[] = {&gm.damageDots, &gm.armorDots, &gm.wheelsDots, &gm.reloadDots};
  for (size_t k = 0; k < 4; ++k)
    for (auto* d : r.dots[k]) rowDots[k]->push_back(d);
  for (auto* b : r.gunButtons) gm.tankGunBuyBtns.push_back(b);
  for (auto* g : r.guns) gm.tankGuns.push_back(g);
  return r;
}

// This wakes the whole scene, including whatever a test added beside the rig. It needs a rig that
// came from Build, since a default one has a null scene.
void GameRig::Wake() { scene->WakeAll(); }

}  // namespace tl::test
