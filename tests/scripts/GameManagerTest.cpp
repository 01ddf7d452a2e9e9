// The course of a level through the game manager: first run and later runs of the store, the
// menu, play, the view switch, win and loss with their delayed panels and rewards, the restart
// buttons, the analytics reports and the level's theme.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/EngineScene.h"
#include "engine/io/SceneManager.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/JoystickManager.h"
#include "scripts/TankController.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace game_manager_test {

namespace fs = std::filesystem;

// Tests either start on an empty store, which is a first run with the tutorial, or call Progress
// first to act as a later run. Progress must come before StartGame, because creation already reads
// the store.
class GameManagerTest : public GameFixture {
 protected:
  // A store from an earlier run, saved to disk, with the tutorial already done.
  void Progress(int level, int coins) {
    store->SetInt("currentLevel", level);
    store->SetInt("coinCount", coins);
    // The four upgrades stand at their starting level, as a first run would save them.
    for (const char* k : {"damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"}) store->SetInt(k, 1);
    store->SetInt("tutorial", 1);
    store->Save();
  }
  // Play has begun (button pressed, first frame run).
  GameRig Playing(int level, int coins) {
    Progress(level, coins);
    GameRig rig = StartGame();
    // Start-up runs in this frame; the play button is pressed after it, as a player would do from
    // the menu.
    Frames(1);
    rig.gm->PlayBtn();
    return rig;
  }
};

// ---------------------------------------------------------------- creation and start-up

TEST_F(GameManagerTest, FreshInstallSavesStartingProgressAndShowsTheMenu) {
  GameRig rig = StartGame();
  // Written and saved during creation, before any frame.
  EXPECT_EQ(SavedInt("currentLevel"), 1);
  EXPECT_EQ(SavedInt("coinCount"), 0);
  for (const char* k : {"damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"}) EXPECT_EQ(SavedInt(k), 1) << k;
  // Asks for the key itself, not a value: creation leaves it missing and does not write a zero.
  EXPECT_FALSE(SavedHas("tankGun0"));
  EXPECT_EQ(rig.gm->currentLevel, 1);
  EXPECT_EQ(scene->time.targetFrameRate, 60);
  EXPECT_EQ(rig.coinText->text, "0");
  for (Text* p : rig.prices) EXPECT_EQ(p->text, "100");
  for (auto& row : rig.dots)
    for (SceneObject* d : row) EXPECT_FALSE(d->activeSelf()) << d->name << ": the first run leaves the dots alone";
  EXPECT_FLOAT_EQ(rig.tank->speedFactor, 1.f) << "no upgrade is applied on the first run";
  EXPECT_FLOAT_EQ(rig.health->maxHealth, 1000.f);

  // What follows depends on start-up, which runs in the first frame and not during creation.
  Frames(1);
  EXPECT_FALSE(rig.gm->mainGameIsRunning);
  EXPECT_TRUE(rig.menuCanvas->activeSelf());
  EXPECT_TRUE(rig.menuCamera->activeSelf());
  EXPECT_FALSE(rig.game->activeSelf());
  EXPECT_TRUE(AnalyticsLines("level_started").empty());
}

class GameManagerTutorialArming : public GameManagerTest, public ::testing::WithParamInterface<bool> {};

// Runs with and without a press of the play button, because the delay counts from the start of the
// scene and must not depend on play having begun.
TEST_P(GameManagerTutorialArming, FreshInstallArmsTheTutorialAndShowsItOneSecondIn) {
  bool pressPlay = GetParam();
  GameRig rig = StartGame();
  Frames(1);
  EXPECT_TRUE(rig.gm->tutorial);
  EXPECT_FALSE(rig.bottomPanel->activeSelf());
  EXPECT_FALSE(rig.shootBtn->activeSelf());
  EXPECT_FALSE(rig.firstSpawner->activeSelf());
  EXPECT_TRUE(rig.joystickPanel->activeSelf());
  // The key stays missing while the tutorial is running, so leaving early does not mark it as
  // done.
  EXPECT_FALSE(SavedHas("tutorial"));
  if (pressPlay) rig.gm->PlayBtn();
  // With the frame already run this makes 55 frames, about 0.92 seconds; the next nine bring it to
  // about 1.07, so the two checks enclose the one-second mark.
  Run(0.9f);
  EXPECT_FALSE(rig.tutStuff->activeSelf());
  EXPECT_FALSE(rig.tutUI->activeSelf());
  Run(0.15f);
  EXPECT_TRUE(rig.tutStuff->activeSelf()) << "a second after the scene started";
  EXPECT_TRUE(rig.tutUI->activeSelf());
  EXPECT_EQ(rig.gm->mainGameIsRunning, pressPlay);
}

INSTANTIATE_TEST_SUITE_P(Start, GameManagerTutorialArming, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "AfterPlay" : "InTheMenu"); });

TEST_F(GameManagerTest, LaterRunReadsTheStoreAndWritesNothingBack) {
  Progress(3, 450);
  // Set after Progress has saved, so it lives in memory alone and works as a detector: a save by
  // the game would carry it to the disk.
  store->SetInt("unsaved", 5);  // would reach the disk with any save
  GameRig rig = StartGame();
  // Runs past the one-second mark, where an armed tutorial would have shown its objects.
  Run(1.5);
  EXPECT_EQ(rig.gm->currentLevel, 3);
  EXPECT_EQ(rig.gm->coinCount, 450);
  EXPECT_EQ(rig.coinText->text, "450");
  EXPECT_FALSE(SavedHas("unsaved")) << "creation and start-up of a later run do not save the store";
  EXPECT_FALSE(rig.gm->tutorial);
  EXPECT_TRUE(rig.bottomPanel->activeSelf());
  EXPECT_TRUE(rig.shootBtn->activeSelf());
  EXPECT_TRUE(rig.firstSpawner->activeSelf());
  EXPECT_FALSE(rig.tutStuff->activeSelf());
}

struct ThemeCase {
  const char* name;
  int level;
  int theme;  // envStates {0, 1, 1}: past level 3 the levels come round again
};
void PrintTo(const ThemeCase& c, std::ostream* os) { *os << c.name; }

class GameManagerTheme : public GameManagerTest, public ::testing::WithParamInterface<ThemeCase> {};

// The theme is found through envStates at (level - 1) mod 3. Level 4 gives index 0 and theme 0;
// level 6 gives index 2 and theme 1. Every themed part must use that one theme number.
TEST_P(GameManagerTheme, StartUpAppliesTheLevelsTheme) {
  const ThemeCase& c = GetParam();
  Progress(c.level, 0);
  GameRig rig = StartGame();
  Frames(1);
  size_t t = size_t(c.theme);
  EXPECT_EQ(rig.crosshair1->color, rig.crosshairColors[t]);
  EXPECT_EQ(rig.crosshair2->color, rig.crosshairColors[t]);
  EXPECT_EQ(rig.light->color, rig.lightColors[t]) << "all four channels";
  EXPECT_EQ(rig.sky->skyMaterialName, rig.skyMats[t]);
  // Exactly one environment may be active, so the others are checked as hidden too.
  for (size_t e = 0; e < rig.envs.size(); ++e) EXPECT_EQ(rig.envs[e]->activeSelf(), e == t) << "env " << e;
  EXPECT_EQ(rig.tank->dustParticle1.Get(), rig.dusts1[t]);
  EXPECT_EQ(rig.tank->dustParticle2.Get(), rig.dusts2[t]);
  EXPECT_EQ(rig.tank->skidMark1.Get(), rig.skids1[t]);
  EXPECT_EQ(rig.tank->skidMark2.Get(), rig.skids2[t]);
  // The tank's references are not enough: the chosen effects' objects must also be switched on.
  EXPECT_TRUE(rig.dusts1[t]->object().activeSelf());
  EXPECT_TRUE(rig.skids2[t]->object().activeSelf());
  // The wrap-around applies to the lookup alone; currentLevel is not reduced to it.
  EXPECT_EQ(rig.gm->currentLevel, c.level) << "the level number itself keeps rising";
}

const ThemeCase kThemeCases[] = {
    {"FirstLevel", 1, 0},
    {"SecondLevel", 2, 1},
    {"OnePastTheLastComesRoundToTheFirst", 4, 0},
    {"SixthPlaysTheThird", 6, 1},
};
INSTANTIATE_TEST_SUITE_P(Levels, GameManagerTheme, ::testing::ValuesIn(kThemeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ContinueCase {
  const char* name;
  bool storeFlag;
  int flag;
  bool plays;
};
void PrintTo(const ContinueCase& c, std::ostream* os) { *os << c.name; }

class GameManagerContinueFlag : public GameManagerTest, public ::testing::WithParamInterface<ContinueCase> {};

// The flag is how a reload tells the next scene to go straight into play. A missing key, 0 and 2
// all end in the menu.
TEST_P(GameManagerContinueFlag, OnlyAFlagOfExactlyOneSkipsTheMenu) {
  const ContinueCase& c = GetParam();
  Progress(2, 0);
  // Left out for the missing-key case, which is thus tested apart from a stored zero.
  if (c.storeFlag) store->SetInt("GoToGame", c.flag);
  store->Save();
  GameRig rig = StartGame();
  Frames(1);
  EXPECT_EQ(rig.gm->mainGameIsRunning, c.plays);
  EXPECT_EQ(rig.menuCanvas->activeSelf(), !c.plays);
  EXPECT_EQ(rig.menuCamera->activeSelf(), !c.plays);
  EXPECT_EQ(rig.game->activeSelf(), c.plays);
  EXPECT_EQ(AnalyticsLines("level_started").size(), c.plays ? 1u : 0u);
  if (c.plays) {
    EXPECT_EQ(SavedInt("GoToGame"), 0) << "the flag is cleared and saved once play has begun";
  } else if (c.storeFlag) {
    // When the menu is shown the flag is not consumed, so its stored value stays as it was.
    EXPECT_EQ(SavedInt("GoToGame"), c.flag);
  }
}

const ContinueCase kContinueCases[] = {
    {"FlagOne", true, 1, true},
    {"FlagZero", true, 0, false},
    {"FlagTwo", true, 2, false},
    {"NoFlag", false, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Start, GameManagerContinueFlag, ::testing::ValuesIn(kContinueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- win and loss

struct EndCase {
  const char* name;
  int level;
  // After a win the panel shows the level just unlocked, after a loss the level just played.
  int panelNumber;
  int reward;
  // Equals the reward after a win; after a loss it is the reward less 300 and can be negative.
  int coinChange;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class GameManagerWin : public GameManagerTest, public ::testing::WithParamInterface<EndCase> {};

// A win works in two stages. The next level is saved immediately, so it is kept even if the
// program ends before the panel appears; the panel, the coins and the hidden displays follow two
// seconds later.
TEST_P(GameManagerWin, UnlocksTheNextLevelAtOnceAndPaysTwoSecondsLater) {
  const EndCase& c = GetParam();
  GameRig rig = Playing(c.level, 40);
  rig.gm->Win();
  EXPECT_FALSE(rig.gm->mainGameIsRunning);
  EXPECT_EQ(SavedInt("currentLevel"), c.level + 1) << "saved at the moment of the win";
  ASSERT_EQ(AnalyticsLines("level_completed").size(), 1u);
  // The report must carry the old number although the stored level has already been raised.
  EXPECT_EQ(AnalyticsLines("level_completed")[0]["level"], c.level) << "the level just played";

  // Runs 1.9 and then 2.05 seconds in all, which encloses the two-second delay. The coins must not
  // move before the panel appears.
  Run(1.9f);
  EXPECT_FALSE(rig.winPanel->activeSelf());
  EXPECT_EQ(rig.gm->coinCount, 40);
  Run(0.15f);
  EXPECT_TRUE(rig.winPanel->activeSelf());
  EXPECT_EQ(rig.levelNumberText->text, std::to_string(c.panelNumber));
  EXPECT_EQ(rig.levelRewardText->text, std::to_string(c.reward));
  EXPECT_EQ(rig.gm->coinCount, 40 + c.coinChange);
  EXPECT_EQ(rig.coinText->text, std::to_string(40 + c.coinChange));
  EXPECT_EQ(SavedInt("coinCount"), 40 + c.coinChange);
  // The tank's health bar is on this list, unlike after a loss.
  for (SceneObject* o : {rig.canvasMinimap, rig.cameraMinimap, rig.bottomPanel, rig.joystickPanel, rig.fpsPanel,
                         rig.tankHealthbar})
    EXPECT_FALSE(o->activeSelf()) << o->name;
  EXPECT_FALSE(rig.losePanel->activeSelf());
}

// The reward is 75 plus 25 for each level, counted with the level already raised. Winning level 1
// pays 75 + 2 * 25 = 125, and winning level 10 pays 75 + 11 * 25 = 350.
const EndCase kWinCases[] = {
    {"FirstLevel", 1, 2, 125, 125},
    {"TenthLevel", 10, 11, 350, 350},
};
INSTANTIATE_TEST_SUITE_P(End, GameManagerWin, ::testing::ValuesIn(kWinCases),
                         [](const auto& info) { return std::string(info.param.name); });

class GameManagerLose : public GameManagerTest, public ::testing::WithParamInterface<EndCase> {};

// The balance starts at 1000, so that even the dearest loss leaves it positive and the change is
// easy to read.
TEST_P(GameManagerLose, KeepsTheLevelAndPaysTheRewardLessThreeHundred) {
  const EndCase& c = GetParam();
  GameRig rig = Playing(c.level, 1000);
  rig.gm->Lose();
  EXPECT_FALSE(rig.gm->mainGameIsRunning);
  ASSERT_EQ(AnalyticsLines("level_failed").size(), 1u);
  EXPECT_EQ(AnalyticsLines("level_failed")[0]["level"], c.level);

  Run(1.9f);
  EXPECT_FALSE(rig.losePanel->activeSelf());
  EXPECT_EQ(rig.gm->coinCount, 1000);
  Run(0.15f);
  EXPECT_TRUE(rig.losePanel->activeSelf());
  EXPECT_EQ(rig.levelNumberText->text, std::to_string(c.panelNumber));
  // The text and the balance differ on purpose: at level 1 the panel says 100 while the coins fall
  // by 200.
  EXPECT_EQ(rig.levelRewardText->text, std::to_string(c.reward)) << "the panel shows the full reward";
  EXPECT_EQ(rig.gm->coinCount, 1000 + c.coinChange);
  EXPECT_EQ(SavedInt("coinCount"), 1000 + c.coinChange);
  EXPECT_EQ(rig.gm->currentLevel, c.level);
  EXPECT_EQ(SavedInt("currentLevel"), c.level);
  for (SceneObject* o : {rig.canvasMinimap, rig.cameraMinimap, rig.bottomPanel, rig.joystickPanel, rig.fpsPanel})
    EXPECT_FALSE(o->activeSelf()) << o->name;
  EXPECT_TRUE(rig.tankHealthbar->activeSelf()) << "the health bar stays visible after a loss";
  EXPECT_FALSE(rig.winPanel->activeSelf());
}

// The reward is counted with the level played, 75 + 25 * level, and then 300 is taken off. Level 9
// gives 300 - 300 = 0, so the cases cover a cost, an even result and a gain.
const EndCase kLoseCases[] = {
    {"FirstLevelCostsTwoHundred", 1, 1, 100, -200},
    {"NinthLevelBreaksEven", 9, 9, 300, 0},
    {"TenthLevelPaysTwentyFive", 10, 10, 325, 25},
    {"TwelfthLevelPaysSeventyFive", 12, 12, 375, 75},
};
INSTANTIATE_TEST_SUITE_P(End, GameManagerLose, ::testing::ValuesIn(kLoseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts in debt to show that a reward is simply added: -150 + 125 = -25. Taking 1000 gives -1025,
// and adding 2000000 gives 1998975, so neither end has a limit, on screen or in the store.
TEST_F(GameManagerTest, TheBalanceIsNeverClamped) {
  GameRig rig = Playing(1, -150);
  rig.gm->Win();
  Run(2.1f);
  EXPECT_EQ(rig.gm->coinCount, -25);
  EXPECT_EQ(rig.coinText->text, "-25");
  rig.gm->ChangeCoin(-1000);
  EXPECT_EQ(rig.coinText->text, "-1025");
  EXPECT_EQ(SavedInt("coinCount"), -1025);
  rig.gm->ChangeCoin(2000000);
  EXPECT_EQ(SavedInt("coinCount"), 1998975);
}

struct ReportCase {
  const char* name;
  // A pointer to the manager's method, so one test body can press each of the three buttons or
  // endings.
  void (GameManager::*op)();
  const char* event;
};
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class GameManagerReports : public GameManagerTest, public ::testing::WithParamInterface<ReportCase> {};

// Win and Lose are called here straight from the menu, without play having begun, and still
// report. For a win, level 7 must be read before the level is raised to 8.
TEST_P(GameManagerReports, ReportsTheLevelBeingPlayed) {
  Progress(7, 0);
  GameRig rig = StartGame();
  Frames(1);
  (rig.gm->*GetParam().op)();
  auto lines = AnalyticsLines(GetParam().event);
  // Exactly one line, so a report sent twice fails as surely as a missing one.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["level"], 7);
  EXPECT_EQ(lines[0]["levelType"], "regular");
  EXPECT_EQ(lines[0]["text"], "");
}

const ReportCase kReportCases[] = {
    {"Play", &GameManager::PlayBtn, "level_started"},
    {"Win", &GameManager::Win, "level_completed"},
    {"Lose", &GameManager::Lose, "level_failed"},
};
INSTANTIATE_TEST_SUITE_P(Analytics, GameManagerReports, ::testing::ValuesIn(kReportCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the view switch

TEST_F(GameManagerTest, ViewButtonFlipsTheViewAndResetsTheJoystickEachTime) {
  GameRig rig = Playing(1, 0);
  // States the view switch must leave alone while no tutorial runs.
  rig.turretSensor->SetActive(true);
  // Together with the sensor and the hands, this is the opposite of what the tutorial's steps
  // would leave, so a step run by mistake shows up in the checks at the end.
  rig.firstSpawner->SetActive(false);
  rig.hands[1]->SetActive(true);
  rig.hands[4]->SetActive(true);
  rig.joystick->object().SetActive(false);  // so that only the view switch touches it
  // Puts the joystick into a state as if held and dragged. It is called before each press, because
  // the first reset would otherwise hide a missing second one.
  auto dirty = [&] {
    rig.joystick->mainDir = {0.5f, 0, 0.5f};
    rig.ring->SetActive(true);
    rig.knob->transform().SetPosition({300, 200, 0});
  };
  // The knob goes back to the origin, the ring is hidden and the direction is zero; without this
  // the tank could keep driving in the old direction after the switch.
  auto expectReset = [&](const char* when) {
    EXPECT_EQ(rig.joystick->mainDir, Vec3(0.f)) << when;
    EXPECT_FALSE(rig.ring->activeSelf()) << when;
    EXPECT_EQ(rig.knob->transform().position(), Vec3(0.f)) << when;
  };

  dirty();
  rig.gm->CameraStateButton();
  EXPECT_TRUE(rig.gm->fpsView);
  EXPECT_FALSE(rig.camera3rdView->activeSelf());
  EXPECT_TRUE(rig.cameraFPS->activeSelf());
  EXPECT_TRUE(rig.fpsPanel->activeSelf());
  EXPECT_FALSE(rig.crosshair3rd->activeSelf());
  // The tank's body is held still in first-person view and released again on the way back.
  EXPECT_TRUE(rig.tankBody->isKinematic);
  expectReset("into first-person");

  dirty();
  rig.gm->CameraStateButton();
  EXPECT_FALSE(rig.gm->fpsView);
  EXPECT_TRUE(rig.camera3rdView->activeSelf());
  EXPECT_FALSE(rig.cameraFPS->activeSelf());
  EXPECT_FALSE(rig.fpsPanel->activeSelf());
  EXPECT_TRUE(rig.crosshair3rd->activeSelf());
  EXPECT_FALSE(rig.tankBody->isKinematic);
  expectReset("back to third-person");

  // Two presses have passed, one for each tutorial step, and none of the states set above may have
  // changed.
  EXPECT_TRUE(rig.turretSensor->activeSelf());
  EXPECT_FALSE(rig.firstSpawner->activeSelf());
  EXPECT_TRUE(rig.joystickPanel->activeSelf());
  EXPECT_TRUE(rig.hands[1]->activeSelf());
  EXPECT_TRUE(rig.hands[4]->activeSelf());
}

TEST_F(GameManagerTest, ViewButtonStepsThroughTheTutorialAndEndsIt) {
  GameRig rig = StartGame();  // fresh install: the tutorial is armed
  Frames(1);
  rig.gm->PlayBtn();
  rig.hands[1]->SetActive(true);      // as the zone shows it
  rig.joystickPanel->SetActive(false);  // as the turret step hides it

  // The first press, into first-person view, is a tutorial step: it takes away the hand and turns
  // the sensor on, but the spawner waits and the tutorial goes on.
  rig.gm->CameraStateButton();
  EXPECT_TRUE(rig.gm->tutorial);
  EXPECT_FALSE(rig.hands[1]->activeSelf());
  EXPECT_TRUE(rig.turretSensor->activeSelf());
  EXPECT_FALSE(rig.firstSpawner->activeSelf());

  rig.hands[4]->SetActive(true);  // as the first shot shows it
  // The second press, back to third-person view, ends the tutorial and gives back what it had
  // withheld: the joystick panel and the first spawner.
  rig.gm->CameraStateButton();
  EXPECT_FALSE(rig.gm->tutorial);
  EXPECT_FALSE(rig.hands[4]->activeSelf());
  EXPECT_FALSE(rig.turretSensor->activeSelf());
  EXPECT_TRUE(rig.joystickPanel->activeSelf());
  EXPECT_TRUE(rig.firstSpawner->activeSelf());
  // The key is set in memory without a save, so the live store and a fresh read of the disk differ
  // at this point.
  EXPECT_EQ(store->GetInt("tutorial"), 1);
  EXPECT_FALSE(SavedHas("tutorial")) << "the tutorial key waits for the next save";

  // A coin change saves the whole store and so takes the waiting tutorial key to the disk.
  rig.gm->ChangeCoin(10);
  EXPECT_EQ(SavedInt("tutorial"), 1);

  // From here the view switch is plain again.
  rig.hands[1]->SetActive(true);
  rig.firstSpawner->SetActive(false);
  // Two presses return to the same view. The hand stays shown and the spawner stays hidden, which
  // the tutorial's steps would have changed.
  rig.gm->CameraStateButton();
  rig.gm->CameraStateButton();
  EXPECT_TRUE(rig.hands[1]->activeSelf());
  EXPECT_FALSE(rig.turretSensor->activeSelf());
  EXPECT_FALSE(rig.firstSpawner->activeSelf());
}

// ---------------------------------------------------------------- restarts

// The level scenes come from a scene manager (an empty level file with build index 1), so that
// the buttons' reloads really replace the scene; each loaded scene gets a fresh rig.
class GameManagerRestart : public GameManagerTest {
 protected:
  void SetUp() override {
    // Must run first, since it creates the data directory and the services used below.
    GameManagerTest::SetUp();
    fs::create_directories(dir / "assets" / "scenes");
    std::ofstream(dir / "assets/scenes/Loading.json") << R"({"name": "Loading", "objects": []})";
    std::ofstream(dir / "assets/scenes/Level.json") << R"({"name": "Level", "objects": []})";
    // The order in this list gives the build index: Loading is 0 and Level is 1, the one loaded
    // below.
    std::ofstream(dir / "assets/scenes/manifest.json")
        << R"({"scenes": ["scenes/Loading.json", "scenes/Level.json"]})";
    manager = std::make_unique<SceneManager>(dir / "assets", MakeEngine(), 1);
    manager->SetSceneFactory([](Engine e, uint64_t seed) { return MakeScene(e, seed); });
    manager->LoadScene(1);
    // LoadScene makes a request that is carried out here, so that Current has a scene before the
    // first test step.
    manager->ApplyPending();
    // From here on Frames and Run step the manager's current scene instead of the fixture's own.
    scenes = manager.get();
  }
  void TearDown() override {
    // The manager's scenes use the store and the analytics, so they are destroyed before the base
    // class removes the data directory.
    manager.reset();
    GameManagerTest::TearDown();
  }
  // Builds the game into the manager's current scene and runs its first frame.
  GameRig RigTheLevel() {
    Scene& level = *manager->Current();
    // The lifecycle is held before anything is built, so that the rig can set its fields before
    // Awake runs.
    level.HoldLifecycle();
    GameRig rig = GameRig::Build(level);
    rig.Wake();
    Frames(1);
    return rig;
  }
  // Frames until the manager has replaced `old`, at most `seconds`; the time it took.
  float UntilReloaded(Scene* old, float seconds) {
    float t = 0;
    // Just the address of the old scene is compared. The time limit ends the loop if no reload
    // comes; the caller then finds the scene unchanged.
    while (manager->Current() == old && t < seconds) {
      Frames(1);
      t += kFrame;
    }
    return t;
  }
  std::unique_ptr<SceneManager> manager;
};

TEST_F(GameManagerRestart, ContinueAfterAWinCoversTheScreenAndPlaysTheNextLevel) {
  Progress(1, 0);
  GameRig rig = RigTheLevel();
  rig.gm->PlayBtn();
  rig.gm->Win();
  // Waits for the win panel, so that the 125 coins are paid and saved before the scene is
  // replaced.
  Run(2.1f);
  rig.gm->ContinueBtn();
  EXPECT_TRUE(rig.hideEffect->activeSelf());
  // Saved before the reload, since the next scene learns from the store that it should skip the
  // menu.
  EXPECT_EQ(SavedInt("GoToGame"), 1);
  float waited = UntilReloaded(rig.scene, 3.f);
  // Two frames of tolerance, because the wait is measured in whole frames.
  EXPECT_NEAR(waited, 1.f, 2 * kFrame) << "the reload waits a second behind the cover";
  ASSERT_NE(manager->Current(), rig.scene);
  EXPECT_EQ(manager->CurrentBuildIndex(), 1);

  // The reloaded level: straight into play with the next level's theme.
  GameRig next = RigTheLevel();
  // RigTheLevel has run one frame and nobody has pressed play, so the stored flag alone has
  // started the level.
  EXPECT_TRUE(next.gm->mainGameIsRunning);
  EXPECT_FALSE(next.menuCanvas->activeSelf());
  EXPECT_EQ(next.gm->currentLevel, 2);
  EXPECT_EQ(next.gm->coinCount, 125);
  EXPECT_EQ(next.crosshair1->color, next.crosshairColors[1]);
  // Used up by this start, so a later start shows the menu again.
  EXPECT_EQ(SavedInt("GoToGame"), 0);
  auto started = AnalyticsLines("level_started");
  // One report from the button in the first scene and one from the automatic start in the second.
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1]["level"], 2);
}

TEST_F(GameManagerRestart, HomeReloadsAtOnceIntoTheMenuWithTheStoredProgress) {
  Progress(4, 300);
  GameRig rig = RigTheLevel();
  rig.gm->PlayBtn();
  rig.gm->Lose();
  Run(2.1f);
  rig.gm->HomeBtn();
  EXPECT_FALSE(rig.hideEffect->activeSelf());
  // Home leaves the flag unset, and that is what brings the reloaded scene up in the menu.
  EXPECT_FALSE(SavedHas("GoToGame"));
  // At most one pass of the loop: there is no cover and no delay, unlike with the continue button.
  EXPECT_LE(UntilReloaded(rig.scene, 1.f), kFrame) << "at the end of the frame";
  ASSERT_NE(manager->Current(), rig.scene);

  GameRig next = RigTheLevel();
  EXPECT_FALSE(next.gm->mainGameIsRunning);
  EXPECT_TRUE(next.menuCanvas->activeSelf());
  EXPECT_EQ(next.gm->currentLevel, 4);
  // Level 4 has a reward of 75 + 4 * 25 = 175, less 300 makes -125. That the balance is also 175
  // is a coincidence of starting with 300.
  EXPECT_EQ(next.gm->coinCount, 175) << "300 less the 125 that losing level 4 costs";
  EXPECT_EQ(next.coinText->text, "175");
}

}  // namespace game_manager_test
}  // namespace tl::test
