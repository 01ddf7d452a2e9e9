/*
 * Takes a play session from the menu to the win or loss panel and keeps its progress in the
 * settings store. Awake reads level, coins and upgrades or writes the first-run values, then Start
 * applies the level's theme and may skip the menu or begin the tutorial. Win and Lose clear
 * mainGameIsRunning at once and leave the panel and the coins to a handler invoked two seconds
 * later. Rewards and purchases both change the balance through ChangeCoin, which also saves it.
 * Playing on means reloading the scene, so whatever must outlive the reload goes into the store
 * first.
 */
#include "scripts/GameManager.h"

#include <algorithm>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scripts/JoystickManager.h"
#include "scripts/StoredProgress.h"
#include "scripts/TankController.h"

namespace tl {

namespace {
enum ReportKind { kStarted, kCompleted, kFailed };
}

SettingsStore* GameManager::Store() const { return scene().engine().settings; }

void GameManager::SetActive(const Ref<SceneObject>& obj, bool on) {
  if (obj) obj->SetActive(on);
}

void GameManager::ShowCoins() {
  if (coinText) coinText->text = std::to_string(coinCount);
}

int GameManager::LevelSlot() const { return SlotOfLevel(currentLevel); }

// Levels count from 1 and slots from 0. With 20 authored levels, level 20 gives slot 19 and level
// 21 gives 20 % 20 = 0. A negative number has a negative remainder in C++, so level 0 gives -1,
// which the last line lifts to 19. With no levels the answer is 0, which is not a valid index, so
// callers must check for that case.
int GameManager::SlotOfLevel(int level) const {
  int n = LevelCount();
  if (n <= 0) return 0;
  int i = (level - 1) % n;
  return i < 0 ? i + n : i;
}

// Reads the store without changing it or currentLevel. LevelSlot cannot serve before Awake,
// because currentLevel is still 0 then and would give the last slot.
int GameManager::LevelSlotAhead() const {
  // What Awake makes of the store: level 1 without a store or a stored level, else the stored
  // level brought inside its range.
  SettingsStore* store = Store();
  if (!store || !store->HasKey("currentLevel")) return SlotOfLevel(1);
  return SlotOfLevel(std::clamp(store->GetInt("currentLevel"), 1, StoredProgress::kMaxLevel));
}

// A missing currentLevel key marks the first run: level, coins and the four upgrade levels are
// then written afresh. Without a store, play still starts at level 1, and the shop methods are
// skipped because they need one.
void GameManager::Awake() {
  scene().time.targetFrameRate = 60;
  SettingsStore* store = Store();
  if (!store) {
    scene().log().Error("GameManager: no settings store; progress will not be kept");
    currentLevel = 1;
    ShowCoins();
    return;
  }
  store->Clamp(StoredProgress::Ranges());  // a damaged or hand-edited file comes back sane, and is saved so
  if (!store->HasKey("currentLevel")) {
    currentLevel = 1;
    store->SetInt("currentLevel", currentLevel);
    coinCount = 0;
    ShowCoins();
    store->SetInt("coinCount", coinCount);
    ShopFirstRun();
    store->Save();
    return;
  }
  currentLevel = store->GetInt("currentLevel");
  coinCount = store->GetInt("coinCount");
  ShowCoins();
  ShopLoad();
}

void GameManager::Start() {
  SettingsStore* store = Store();
  // ContinueBtn leaves GoToGame at 1 before a reload. It is reset and saved here so that it works
  // once and the next plain load shows the menu again.
  if (store && store->GetInt("GoToGame") == 1) {
    PlayBtn();
    store->SetInt("GoToGame", 0);
    store->Save();
  }
  SetGameState();
  // CameraStateButton writes the tutorial key when the lesson ends, so until then a start with a
  // store begins the tutorial again. It also brings back the fire button and the first spawner
  // hidden here.
  if (store && !store->HasKey("tutorial")) {
    tutorial = true;
    SetActive(bottomPanel, false);
    SetActive(shootBtn, false);
    SetActive(firstSpawner, false);
    Invoke("StartTutorial", 1.f);
  }
}

void GameManager::SetGameState() {
  // LevelSlot answers 0 for an empty list, so without this return the next line would read past
  // its end.
  if (envStates.empty()) return;
  int theme = envStates[size_t(LevelSlot())];
  // The theme number indexes several separately authored lists. Each is checked against its own
  // length, so a list that is too short loses just its own effect.
  if (theme >= 0 && size_t(theme) < crosshairColors.size()) {
    if (crosshair1) crosshair1->color = crosshairColors[size_t(theme)];
    if (crosshair2) crosshair2->color = crosshairColors[size_t(theme)];
  }
  if (theme >= 0 && size_t(theme) < envs.size()) SetActive(envs[size_t(theme)], true);
  if (theme >= 0 && size_t(theme) < skyMats.size())
    if (auto* settings = scene().FindFirst<RenderSettings>()) settings->SetSkyMaterial(skyMats[size_t(theme)]);
  if (tankController) tankController->SetMovingEffects(theme);
  if (directionalLight && theme >= 0 && size_t(theme) < lightColors.size())
    directionalLight->color = lightColors[size_t(theme)];
}

// Reports currentLevel as it stands at the call, so Win has to call this before it advances the
// level. Without analytics nothing happens.
void GameManager::ReportLevel(int kind) {
  Analytics* analytics = scene().engine().analytics;
  if (!analytics) return;
  auto type = Analytics::LevelType::Regular;
  auto level = int64_t(currentLevel);
  if (kind == kStarted) analytics->LevelStarted(type, level, [] {}, "");
  else if (kind == kCompleted) analytics->LevelCompleted(type, level, [] {}, "");
  else analytics->LevelFailed(type, level, [] {}, "");
}

void GameManager::PlayBtn() {
  mainGameIsRunning = true;
  SetActive(menuCamera, false);
  SetActive(menuCanvas, false);
  SetActive(game, true);
  ReportLevel(kStarted);
}

// Switches between the third-person and FPS views and doubles as a tutorial step. During the
// tutorial, the press into the FPS view hides hand 1 and turns on the turret sensor; the press
// back ends the lesson and turns on the joystick panel and the first spawner.
void GameManager::CameraStateButton() {
  if (fpsView) {
    fpsView = false;
    SetActive(camera3rdView, true);
    SetActive(cameraFPS, false);
    SetActive(FPSpanel, false);
    SetActive(crosshair3rd, true);
    if (tankController) tankController->TankFPSstate(false);
    if (tutorial) {
      tutorial = false;
      if (SettingsStore* store = Store()) store->SetInt("tutorial", 1);  // saved with the next save
      HandTutState(4, false);
      SetActive(turretSensor, false);
      SetActive(joystickPanel, true);
      SetActive(firstSpawner, true);
      // Two view presses at the zone end the tutorial before the turret step, which is what
      // normally shows the fire button; without it the level could be neither won nor lost.
      SetActive(shootBtn, true);
    }
  } else {
    fpsView = true;
    SetActive(camera3rdView, false);
    SetActive(cameraFPS, true);
    SetActive(FPSpanel, true);
    SetActive(crosshair3rd, false);
    if (tankController) tankController->TankFPSstate(true);
    if (tutorial) {
      HandTutState(1, false);
      SetActive(turretSensor, true);
    }
  }
  if (joystickManager) joystickManager->DisableIt();
}

// The next level is saved here, not in WinDelay, so closing the game during the two-second wait
// does not lose it.
void GameManager::Win() {
  mainGameIsRunning = false;
  Invoke("WinDelay", 2.f);
  ReportLevel(kCompleted);
  currentLevel = StoredProgress::NextLevel(currentLevel);
  if (SettingsStore* store = Store()) {
    store->SetInt("currentLevel", currentLevel);
    store->Save();
  }
}

// Win has already advanced currentLevel, so the number shown and the level passed to LevelReward
// are the one after the level just won.
void GameManager::WinDelay() {
  int reward = StoredProgress::LevelReward(levelReward, upLevelReward, currentLevel);
  if (levelNumberText) levelNumberText->text = std::to_string(currentLevel);
  if (levelRewardText) levelRewardText->text = std::to_string(reward);
  SetActive(winPanel, true);
  for (auto* o : {&canvasMinimap, &cameraMinimap, &bottomPanel, &joystickPanel, &FPSpanel, &tankHealthbar})
    SetActive(*o, false);
  ChangeCoin(reward);
}

// currentLevel stays as it is, so the next play repeats the lost level. Clearing the flag also
// makes enemies ignore ReduceHealth during the wait.
void GameManager::Lose() {
  mainGameIsRunning = false;
  Invoke("LoseDelay", 2.f);
  ReportLevel(kFailed);
}

void GameManager::LoseDelay() {
  int reward = StoredProgress::LevelReward(levelReward, upLevelReward, currentLevel);
  if (levelNumberText) levelNumberText->text = std::to_string(currentLevel);
  if (levelRewardText) levelRewardText->text = std::to_string(reward);
  // Repairs are taken off the reward, so a loss can lower the balance: a reward of 100 gives 100 -
  // 300 = -200.
  int net = reward - lossRepairCost;
  if (repairCostText) repairCostText->text = "-" + std::to_string(lossRepairCost);
  // to_string writes a minus sign itself, so only a gain needs a sign added: 50 shows as +50, -200
  // as -200 and zero as 0.
  if (netChangeText) netChangeText->text = (net > 0 ? "+" : "") + std::to_string(net);
  SetActive(losePanel, true);
  for (auto* o : {&canvasMinimap, &cameraMinimap, &bottomPanel, &joystickPanel, &FPSpanel}) SetActive(*o, false);
  ChangeCoin(net);
}

// changeAmount is negative for a purchase and can be for a loss. The save also keeps values that
// were set earlier without one, such as the tutorial key.
void GameManager::ChangeCoin(int changeAmount) {
  coinCount = StoredProgress::AddCoins(coinCount, changeAmount);
  ShowCoins();
  if (SettingsStore* store = Store()) {
    store->SetInt("coinCount", coinCount);
    store->Save();
  }
}

// The flag tells the Start that follows the reload to go straight into play. It is saved now,
// ahead of the reload, which waits one second while hideEffect is on.
void GameManager::ContinueBtn() {
  SetActive(hideEffect, true);
  Invoke("ResetSceneWithDelay", 1.f);
  if (SettingsStore* store = Store()) {
    store->SetInt("GoToGame", 1);
    store->Save();
  }
}

void GameManager::ReloadScene() {
  if (SceneManager* scenes = scene().engine().scenes) scenes->ReloadScene();
}

void GameManager::ResetSceneWithDelay() { ReloadScene(); }
// Sets no flag, so the reloaded scene opens at the menu.
void GameManager::HomeBtn() { ReloadScene(); }

void GameManager::StartTutorial() {
  SetActive(tutStuff, true);
  SetActive(tutUI, true);
}

void GameManager::HandTutState(int handIndex, bool state) {
  if (handIndex >= 0 && size_t(handIndex) < handTuts.size()) SetActive(handTuts[size_t(handIndex)], state);
}

// ---------------------------------------------------------------- the upgrade shop

GameManager::UpgradeRow GameManager::Row(int k) {
  // Ties a row number to its level, store key and dots so that the shop code treats the four
  // upgrades alike. The pointers lead to the members themselves, so writing through level changes
  // them. Numbers outside 0 to 2 give the reload row, hence the range check in CanBuyUpgrade.
  switch (k) {
    case 0: return {&damageLevel, "damageLevel", &damageDots};
    case 1: return {&armorLevel, "armorLevel", &armorDots};
    case 2: return {&wheelsLevel, "wheelsLevel", &wheelsDots};
    default: return {&reloadLevel, "reloadLevel", &reloadDots};
  }
}

int GameManager::UpgradeTopLevel(int row) const {
  auto* self = const_cast<GameManager*>(this);
  // With ten prices and five dots the top is 5, and the last step, from level 4 to 5, costs the
  // fourth price, 400.
  return int(std::min(upgradePrices.size(), self->Row(row).dots->size()));
}

void GameManager::ShowPrice(int row) {
  if (size_t(row) >= upgradePricesText.size() || !upgradePricesText[size_t(row)]) return;
  int level = *Row(row).level;
  Text& label = *upgradePricesText[size_t(row)];
  if (level >= UpgradeTopLevel(row) || level < 1 || size_t(level - 1) >= upgradePrices.size()) label.text = "MAX";
  else label.text = std::to_string(upgradePrices[size_t(level - 1)]);
}

void GameManager::ApplyUpgradeToTank(int row) {
  if (!tankController) return;
  if (row == 1) tankController->UpgradeArmor();
  else if (row == 2) tankController->UpgradeWheels();
  else if (row == 3) tankController->UpgradeReload();
}

void GameManager::ShopFirstRun() {
  for (int k = 0; k < 4; ++k) {
    UpgradeRow r = Row(k);
    *r.level = 1;
    Store()->SetInt(r.key, 1);
    ShowPrice(k);
  }
}

// Rebuilds the shop and the tank from stored level numbers and gun flags. Like ShopFirstRun, it
// relies on Awake having found a store.
void GameManager::ShopLoad() {
  SettingsStore* store = Store();
  for (size_t i = 0; i < tankGunBuyBtns.size(); ++i) {
    if (store->GetInt("tankGun" + std::to_string(i)) != 1) continue;
    scene().log().Info("tankGun    " + std::to_string(i));
    SetActive(tankGunBuyBtns[i], false);
    if (i < tankGuns.size()) SetActive(tankGuns[i], true);
  }
  // With no dots authored a row's top is 0. Raising the upper bound to 1 matters because
  // std::clamp needs a low bound no greater than the high one.
  for (int k = 0; k < 4; ++k) {
    UpgradeRow r = Row(k);
    // A row missing from the store (written by no purchase yet) starts at level 1, as on the first
    // run; a stored level above the row's top (fewer dots authored) is held at the top.
    *r.level = std::clamp(store->GetInt(r.key), 1, std::max(1, UpgradeTopLevel(k)));
    ShowPrice(k);
    // Replays the upgrades level by level. At level 3 it turns on dots 0, 1 and 2 but upgrades the
    // tank twice, since level 1 is the starting state and not an upgrade.
    for (int i = 0; i < *r.level; ++i) {
      if (size_t(i) < r.dots->size()) SetActive((*r.dots)[size_t(i)], true);
      if (i >= 1) ApplyUpgradeToTank(k);
    }
  }
}

// The price has to be read before the level rises: going from level 2 to 3 costs upgradePrices[1],
// 200, and turns on dot 2. The top-level check also keeps that index inside the price table.
void GameManager::BuyUpgrade(int row) {
  UpgradeRow r = Row(row);
  int& level = *r.level;
  if (level < 1 || level >= UpgradeTopLevel(row)) return;  // at the top: nothing to buy
  int price = upgradePrices[size_t(level - 1)];
  if (coinCount < price) return;
  ChangeCoin(-price);
  level += 1;
  ApplyUpgradeToTank(row);
  ShowPrice(row);
  if (size_t(level - 1) < r.dots->size()) SetActive((*r.dots)[size_t(level - 1)], true);
  if (SettingsStore* store = Store()) {
    store->SetInt(r.key, level);
    store->Save();
  }
}

// Makes the same tests as BuyUpgrade without spending anything, so a change to the conditions
// belongs in both.
bool GameManager::CanBuyUpgrade(int row) const {
  if (row < 0 || row > 3) return false;
  int level = *const_cast<GameManager*>(this)->Row(row).level;
  if (level < 1 || level >= UpgradeTopLevel(row)) return false;
  return coinCount >= upgradePrices[size_t(level - 1)];
}

bool GameManager::CanBuyTankGun(int n) const {
  return n >= 0 && size_t(n) < tankGunPrices.size() && coinCount >= tankGunPrices[size_t(n)];
}

// Ownership is stored as one flag per gun, tankGun0 and so on, which ShopLoad turns back into a
// hidden buy button and a visible gun.
void GameManager::BuyTankGun(int n) {
  if (n < 0 || size_t(n) >= tankGunPrices.size()) return;
  int price = tankGunPrices[size_t(n)];
  if (coinCount < price) return;
  ChangeCoin(-price);
  if (size_t(n) < tankGunBuyBtns.size()) SetActive(tankGunBuyBtns[size_t(n)], false);
  if (size_t(n) < tankGuns.size()) SetActive(tankGuns[size_t(n)], true);
  if (SettingsStore* store = Store()) {
    store->SetInt("tankGun" + std::to_string(n), 1);
    store->Save();
  }
}

std::string GameManager::ValidateAuthoring() const {
  size_t n = envStates.size();
  if (n == 0) return "envStates is empty: the game has no levels";
  const std::vector<int>* rosters[] = {&enemy1InLevel, &enemy2InLevel, &enemy3InLevel, &enemy4InLevel};
  const char* names[] = {"enemy1InLevel", "enemy2InLevel", "enemy3InLevel", "enemy4InLevel"};
  // Equal lengths are settled first, because the loop after this one reads all four rosters at the
  // index of envStates.
  for (int k = 0; k < 4; ++k)
    if (rosters[k]->size() != n)
      return std::string(names[k]) + " has " + std::to_string(rosters[k]->size()) + " levels, envStates has " +
             std::to_string(n);
  for (size_t i = 0; i < n; ++i) {
    if (enemy1InLevel[i] < 0 || enemy2InLevel[i] < 0 || enemy3InLevel[i] < 0 || enemy4InLevel[i] < 0)
      return "level " + std::to_string(i + 1) + " has a negative enemy count";
    // enemy4InLevel is not part of the sum, so a level that has only those enemies is reported as
    // empty too.
    if (enemy1InLevel[i] + enemy2InLevel[i] + enemy3InLevel[i] == 0)
      return "level " + std::to_string(i + 1) + " has an empty roster (0 enemies): it could never be won";
    int theme = envStates[i];
    // SetGameState skips a theme outside a list without a word; here it is an error. Theme 3, for
    // example, needs at least four entries in each of these lists.
    if (theme < 0 || size_t(theme) >= envs.size() || size_t(theme) >= crosshairColors.size() ||
        size_t(theme) >= skyMats.size() || size_t(theme) >= lightColors.size())
      return "level " + std::to_string(i + 1) + " uses theme " + std::to_string(theme) + ", which is not authored";
  }
  return {};
}

// Authored members are listed with Field. Values that play changes use State, and so do the
// rewards and prices that the header marks as fixed in code.
void GameManager::Describe(TypeBuilder<GameManager>& t) {
  t.State("coinCount", &GameManager::coinCount)
      .Field("enemy1InLevel", &GameManager::enemy1InLevel)
      .Field("enemy2InLevel", &GameManager::enemy2InLevel)
      .Field("enemy3InLevel", &GameManager::enemy3InLevel)
      .Field("enemy4InLevel", &GameManager::enemy4InLevel)
      .State("fpsView", &GameManager::fpsView)
      .State("mainGameIsRunning", &GameManager::mainGameIsRunning)
      .Field("menuCanvas", &GameManager::menuCanvas)
      .Field("menuCamera", &GameManager::menuCamera)
      .Field("game", &GameManager::game)
      .Field("camera3rdView", &GameManager::camera3rdView)
      .Field("cameraFPS", &GameManager::cameraFPS)
      .Field("FPSpanel", &GameManager::FPSpanel)
      .Field("crosshair3rd", &GameManager::crosshair3rd)
      .Field("levelFlags", &GameManager::levelFlags)
      .Field("levelPoints", &GameManager::levelPoints)
      .Field("coinText", &GameManager::coinText)
      .Field("tankController", &GameManager::tankController)
      .Field("envStates", &GameManager::envStates)
      .Field("crosshair1", &GameManager::crosshair1)
      .Field("crosshair2", &GameManager::crosshair2)
      .Field("crosshairColors", &GameManager::crosshairColors)
      .Field("envs", &GameManager::envs)
      .Field("skyMats", &GameManager::skyMats)
      .Field("directionalLight", &GameManager::directionalLight)
      .Field("lightColors", &GameManager::lightColors)
      .Field("joystickManager", &GameManager::joystickManager)
      .State("currentLevel", &GameManager::currentLevel)
      .Field("winPanel", &GameManager::winPanel)
      .Field("losePanel", &GameManager::losePanel)
      .Field("canvasMinimap", &GameManager::canvasMinimap)
      .Field("cameraMinimap", &GameManager::cameraMinimap)
      .Field("bottomPanel", &GameManager::bottomPanel)
      .Field("shootBtn", &GameManager::shootBtn)
      .Field("joystickPanel", &GameManager::joystickPanel)
      .Field("tankHealthbar", &GameManager::tankHealthbar)
      .Field("levelNumberText", &GameManager::levelNumberText)
      .Field("repairCostText", &GameManager::repairCostText)
      .Field("netChangeText", &GameManager::netChangeText)
      .Field("levelRewardText", &GameManager::levelRewardText)
      .Field("hideEffect", &GameManager::hideEffect)
      .Field("tutUI", &GameManager::tutUI)
      .Field("tutStuff", &GameManager::tutStuff)
      .Field("firstSpawner", &GameManager::firstSpawner)
      .Field("turretSensor", &GameManager::turretSensor)
      .Field("handTuts", &GameManager::handTuts)
      .State("tutorial", &GameManager::tutorial)
      .Field("upgradePricesText", &GameManager::upgradePricesText)
      .State("damageLevel", &GameManager::damageLevel)
      .State("armorLevel", &GameManager::armorLevel)
      .State("wheelsLevel", &GameManager::wheelsLevel)
      .State("reloadLevel", &GameManager::reloadLevel)
      .Field("damageDots", &GameManager::damageDots)
      .Field("armorDots", &GameManager::armorDots)
      .Field("wheelsDots", &GameManager::wheelsDots)
      .Field("reloadDots", &GameManager::reloadDots)
      .Field("tankGunBuyBtns", &GameManager::tankGunBuyBtns)
      .Field("tankGuns", &GameManager::tankGuns);
  // The names this class passes to Invoke, such as WinDelay and StartTutorial, are listed here, so
  // renaming one means changing both places.
  t.Op("PlayBtn", &GameManager::PlayBtn)
      .Op("CameraStateButton", &GameManager::CameraStateButton)
      .Op("Win", &GameManager::Win)
      .Op("WinDelay", &GameManager::WinDelay)
      .Op("Lose", &GameManager::Lose)
      .Op("LoseDelay", &GameManager::LoseDelay)
      .Op("ContinueBtn", &GameManager::ContinueBtn)
      .Op("ResetSceneWithDelay", &GameManager::ResetSceneWithDelay)
      .Op("HomeBtn", &GameManager::HomeBtn)
      .Op("StartTutorial", &GameManager::StartTutorial)
      .Op("SetGameState", &GameManager::SetGameState)
      .Op("ChangeCoin", &GameManager::ChangeCoin)
      .Op("UpgradeDamageBtn", &GameManager::UpgradeDamageBtn)
      .Op("UpgradeArmorBtn", &GameManager::UpgradeArmorBtn)
      .Op("UpgradeWheelsBtn", &GameManager::UpgradeWheelsBtn)
      .Op("UpgradeReloadBtn", &GameManager::UpgradeReloadBtn)
      .Op("BuyTankGun", &GameManager::BuyTankGun);
  t.State("levelReward", &GameManager::levelReward);
  t.State("upLevelReward", &GameManager::upLevelReward);
  t.State("upgradePrices", &GameManager::upgradePrices);
  t.State("tankGunPrices", &GameManager::tankGunPrices);
}

}  // namespace tl
