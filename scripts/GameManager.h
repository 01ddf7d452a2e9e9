// The one controller of play: menu, start of play, view switch, win and loss with their delayed
// panels and coin rewards, scene restarts, the stored progress and the level's environment theme.
// Past the last authored level the per-level lists are read cyclically (level 21 plays level 1's
// roster and theme again), so the game never runs out of levels and the level number keeps rising.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Text;
class Image;
class Light;
class TankController;
class JoystickManager;
class SettingsStore;

class GameManager : public Behaviour {
 public:
  int coinCount = 0;
  std::vector<int> enemy1InLevel, enemy2InLevel, enemy3InLevel, enemy4InLevel;
  bool fpsView = false;
  bool mainGameIsRunning = false;
  Ref<SceneObject> menuCanvas, menuCamera, game, camera3rdView, cameraFPS, FPSpanel, crosshair3rd;
  std::vector<Ref<Transform>> levelFlags;
  std::vector<Ref<Transform>> levelPoints;
  Ref<Text> coinText;
  Ref<TankController> tankController;
  std::vector<int> envStates;
  Ref<Image> crosshair1, crosshair2;
  std::vector<Color> crosshairColors;
  std::vector<Ref<SceneObject>> envs;
  std::vector<std::string> skyMats;  // material names in the material library
  Ref<Light> directionalLight;
  std::vector<Color> lightColors;
  Ref<JoystickManager> joystickManager;
  int currentLevel = 0;
  Ref<SceneObject> winPanel, losePanel, canvasMinimap, cameraMinimap, bottomPanel, shootBtn, joystickPanel,
      tankHealthbar;
  int levelReward = 100;   // fixed in code, not authored
  int upLevelReward = 25;  // fixed in code, not authored
  Ref<Text> levelNumberText, levelRewardText;
  // The loss panel's second line: what the repairs cost and what the balance does in the end.
  int lossRepairCost = 300;  // fixed in code, not authored
  Ref<Text> repairCostText, netChangeText;
  Ref<SceneObject> hideEffect, tutUI, tutStuff, firstSpawner, turretSensor;
  std::vector<Ref<SceneObject>> handTuts;
  bool tutorial = false;
  // The upgrade shop.
  std::vector<Ref<Text>> upgradePricesText;  // damage, armour, wheels, reload
  int damageLevel = 1, armorLevel = 1, wheelsLevel = 1, reloadLevel = 1;
  std::vector<int> upgradePrices{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};  // fixed in code
  std::vector<Ref<SceneObject>> damageDots, armorDots, wheelsDots, reloadDots;
  std::vector<int> tankGunPrices{0, 0, 0, 0};  // fixed in code
  std::vector<Ref<SceneObject>> tankGunBuyBtns;
  std::vector<Ref<SceneObject>> tankGuns;

  void Awake() override;
  void Start() override;

  void PlayBtn();
  void CameraStateButton();
  void Win();
  void WinDelay();
  void Lose();
  void LoseDelay();
  void ContinueBtn();
  void ResetSceneWithDelay();
  void HomeBtn();
  void StartTutorial();
  void HandTutState(int handIndex, bool state);
  void SetGameState();
  void ChangeCoin(int changeAmount);
  void UpgradeDamageBtn() { BuyUpgrade(0); }
  void UpgradeArmorBtn() { BuyUpgrade(1); }
  void UpgradeWheelsBtn() { BuyUpgrade(2); }
  void UpgradeReloadBtn() { BuyUpgrade(3); }
  void BuyTankGun(int n);
  // A row's top level: the smaller of the price table's length and the row's dots. A row there
  // shows "MAX" and its button neither takes coins nor changes the level.
  int UpgradeTopLevel(int row) const;
  // Whether the next step of an upgrade row, or an extra gun, can be bought with today's balance.
  bool CanBuyUpgrade(int row) const;
  bool CanBuyTankGun(int n) const;

  // The index into the per-level lists for the current level: authored levels repeat in a cycle.
  int LevelSlot() const;
  // The slot of the level that Awake will read from the store, for work done while the scene
  // loads and before anything in it wakes (the spawners' copies made ahead).
  int LevelSlotAhead() const;
  int LevelCount() const { return int(envStates.size()); }
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<GameManager>& t);

 private:
  SettingsStore* Store() const;
  int SlotOfLevel(int level) const;
  void ShowCoins();
  // The upgrade shop's share of creation: first run writes the starting levels, later runs load them.
  void ShopFirstRun();
  void ShopLoad();
  struct UpgradeRow {
    int* level;
    const char* key;
    std::vector<Ref<SceneObject>>* dots;
  };
  UpgradeRow Row(int k);
  void BuyUpgrade(int row);
  void ApplyUpgradeToTank(int row);
  void ShowPrice(int row);
  void ReloadScene();
  void ReportLevel(int kind);
  static void SetActive(const Ref<SceneObject>& obj, bool on);
};

}  // namespace tl
