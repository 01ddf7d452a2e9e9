// The game scene played headless through the harness by a scripted player: the course of a level
// from a fresh install to the menu, play, the roster, the win and the loss panels and continue.
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace game_flow_test {

bool Has(const std::vector<nlohmann::json>& lines, const std::string& event, int level) {
  for (auto& l : lines)
    if (l.value("event", "") == event && l.value("level", -1) == level) return true;
  return false;
}

TEST(GameFlow, FreshInstallStoresTheStartAndArmsTheTutorial) {
  GameRun run("fresh");
  run.Watch("GameManager.tutorial").Watch("GameManager.coinCount").Watch("TutorialStuff.active")
      .Watch("TopBar/Coins/CoinText:Text.text").Watch("MenuCanvas.active").Watch("Game.active");
  run.Play(1.5);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  auto saved = run.Settings();
  EXPECT_EQ(saved["currentLevel"], 1);
  EXPECT_EQ(saved["coinCount"], 0);
  for (const char* key : {"damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"}) EXPECT_EQ(saved[key], 1) << key;
  EXPECT_FALSE(saved.contains("tutorial"));
  EXPECT_EQ(run.watch("GameManager.tutorial"), true);
  EXPECT_EQ(run.watch("TopBar/Coins/CoinText:Text.text"), "0");
  EXPECT_EQ(run.watch("TutorialStuff.active"), true);  // shown 1 s after the start, menu or not
  EXPECT_EQ(run.watch("MenuCanvas.active"), true);
  EXPECT_EQ(run.watch("Game.active"), false);
}

TEST(GameFlow, ThePlayButtonStartsTheLevelAndReportsIt) {
  GameRun run("play");
  run.Veteran().Input("0.3 click MenuCanvas/PlayBtn\n");
  run.Watch("GameManager.mainGameIsRunning").Watch("MenuCanvas.active").Watch("Game.active");
  run.Play(1.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("GameManager.mainGameIsRunning"), true);
  EXPECT_EQ(run.watch("MenuCanvas.active"), false);
  EXPECT_EQ(run.watch("Game.active"), true);
  auto lines = run.Analytics();
  EXPECT_TRUE(Has(lines, "level_started", 1));
}

TEST(GameFlow, DraggingUpDrivesTheTankForward) {
  // A fifth of a second of full forward at 60 frames per second approaches the top speed
  // (0.4 units per physics step, as authored) by frame time x acceleration per frame.
  GameRun run("drive");
  run.Veteran().Input(
      "0.2 call GameManager.PlayBtn\n"
      "1.0 down 300 250\n"
      "1.05 move 300 450\n");
  run.Watch("TankController.currentSpeed").Watch("#TankController.position").Watch("JoystickManager.mainDir");
  run.Play(1.2);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  double speed = run.watch("TankController.currentSpeed");
  // 9 frames of value + (0.4 - value) * 10/60, give or take the frame the drag lands in.
  double lo = 0.4 * (1 - std::pow(5.0 / 6.0, 8)), hi = 0.4 * (1 - std::pow(5.0 / 6.0, 10));
  EXPECT_GE(speed, lo);
  EXPECT_LE(speed, hi);
  auto z = run.watch("#TankController.position")[2].get<double>();
  EXPECT_GT(z, -60 + 1.0) << "the tank should have rolled forward from its start at z = -60";
  EXPECT_EQ(run.watch("JoystickManager.mainDir"), nlohmann::json({0.0, 0.0, 1.0}));  // 200 px up, clamped to 1
}

struct SpawnCase {
  double seconds;
  int spawned;
  bool stillSpawning;
};

class GameRoster : public ::testing::TestWithParam<SpawnCase> {};

// Level 1's roster is two infantry and one car: they come 1, 6 and 11 seconds after play starts.
TEST_P(GameRoster, TheRosterComesOneEnemyEveryFiveSeconds) {
  const SpawnCase& c = GetParam();
  GameRun run("roster");
  run.Veteran().Input("0.1 call GameManager.PlayBtn\n");
  run.Watch("EnemySpawner.spawnCount").Watch("EnemySpawner.spawning").Watch("EnemySpawner.totalEnemies")
      .Watch("EnemySpawner.howManyEnemy");
  run.Play(c.seconds);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("EnemySpawner.totalEnemies"), 3);
  EXPECT_EQ(run.watch("EnemySpawner.spawnCount"), c.spawned);
  EXPECT_EQ(run.watch("EnemySpawner.spawning"), c.stillSpawning);
  EXPECT_EQ(run.watch("EnemySpawner.howManyEnemy")[2], 0);  // no anti-tank crews at level 1
}

INSTANTIATE_TEST_SUITE_P(Times, GameRoster,
                         ::testing::Values(SpawnCase{1.0, 0, true}, SpawnCase{1.3, 1, true}, SpawnCase{6.0, 1, true},
                                           SpawnCase{6.4, 2, true}, SpawnCase{11.5, 3, false}));

TEST(GameFlow, AWinStoresTheNextLevelAtOnceAndShowsThePanelTwoSecondsLater) {
  GameRun early("win-early"), late("win-late");
  for (GameRun* r : {&early, &late}) {
    r->Veteran().Input("0.2 call GameManager.PlayBtn\n1.0 call GameManager.Win\n");
    r->Watch("Panels/WinPanel.active").Watch("Panels/LevelReward:Text.text").Watch("Panels/LevelNumber:Text.text")
        .Watch("GameManager.coinCount").Watch("GameManager.mainGameIsRunning");
  }
  early.Play(2.9);
  late.Play(3.1);
  ASSERT_EQ(early.exitCode(), 0) << early.Output();
  ASSERT_EQ(late.exitCode(), 0) << late.Output();
  EXPECT_EQ(early.watch("Panels/WinPanel.active"), false);
  EXPECT_EQ(early.Settings()["currentLevel"], 2);  // stored before the panel shows
  EXPECT_EQ(early.watch("GameManager.mainGameIsRunning"), false);
  EXPECT_EQ(late.watch("Panels/WinPanel.active"), true);
  EXPECT_EQ(late.watch("Panels/LevelReward:Text.text"), "125");
  EXPECT_EQ(late.watch("Panels/LevelNumber:Text.text"), "2");
  EXPECT_EQ(late.watch("GameManager.coinCount"), 125);
  EXPECT_EQ(late.Settings()["coinCount"], 125);
  EXPECT_TRUE(Has(late.Analytics(), "level_completed", 1));
}

TEST(GameFlow, LosingLevelOneCostsTwoHundredCoins) {
  GameRun run("lose");
  run.Veteran().Input("0.2 call GameManager.PlayBtn\n1.0 call GameManager.Lose\n");
  run.Watch("Panels/LosePanel.active").Watch("Panels/LevelReward:Text.text").Watch("Panels/LevelNumber:Text.text")
      .Watch("Game/HUD/TankHealthbar.active");
  run.Play(3.2);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("Panels/LosePanel.active"), true);
  EXPECT_EQ(run.watch("Panels/LevelReward:Text.text"), "100");
  EXPECT_EQ(run.watch("Panels/LevelNumber:Text.text"), "1");
  EXPECT_EQ(run.watch("Game/HUD/TankHealthbar.active"), true);  // the bar stays on a loss
  EXPECT_EQ(run.Settings()["coinCount"], -200);
  EXPECT_EQ(run.Settings()["currentLevel"], 1);
  EXPECT_TRUE(Has(run.Analytics(), "level_failed", 1));
}

struct LossCase {
  const char* name;
  int level, coins;
  const char* reward;
  const char* net;
};
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class LossPanelLines : public ::testing::TestWithParam<LossCase> {};

// The loss panel shows the full reward, then the repairs and the net change: the reward less the
// repairs is the net change, and the net change is what the balance did.
TEST_P(LossPanelLines, AddUpToTheBalanceChange) {
  const LossCase& c = GetParam();
  GameRun run(std::string("loss-lines-") + c.name);
  run.Veteran({{"currentLevel", c.level}, {"coinCount", c.coins}})
      .Input("0.2 call GameManager.PlayBtn\n1.0 call GameManager.Lose\n");
  const std::string box = "Panels/LosePanel/Box/";
  run.Watch("Panels/LevelReward:Text.text").Watch(box + "RepairCost:Text.text").Watch(box + "NetChange:Text.text")
      .Watch("GameManager.coinCount");
  run.Play(3.2);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  const std::string reward = run.watch("Panels/LevelReward:Text.text"), repairs = run.watch(box + "RepairCost:Text.text"),
                    net = run.watch(box + "NetChange:Text.text");
  EXPECT_EQ(reward, c.reward);
  EXPECT_EQ(repairs, "-300");
  EXPECT_EQ(net, c.net);
  EXPECT_EQ(std::stoi(reward) + std::stoi(repairs), std::stoi(net));
  EXPECT_EQ(run.watch("GameManager.coinCount").get<int>() - c.coins, std::stoi(net));
  EXPECT_EQ(run.Settings()["coinCount"].get<int>() - c.coins, std::stoi(net));
}

const LossCase kLosses[] = {
    {"LevelOneCostsTwoHundred", 1, 500, "100", "-200"},
    {"LevelNineBreaksEven", 9, 40, "300", "0"},
    {"LevelTwelveStillPays", 12, 0, "375", "+75"},
};
INSTANTIATE_TEST_SUITE_P(GameFlow, LossPanelLines, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GameFlow, ContinueAfterAWinStartsTheNextLevelWithoutTheMenu) {
  GameRun run("continue");
  run.Veteran().Input(
      "0.2 click MenuCanvas/PlayBtn\n"
      "0.6 call GameManager.Win\n"
      "2.8 click Panels/WinPanel/Box/ContinueBtn\n");
  run.Watch("GameManager.currentLevel").Watch("GameManager.mainGameIsRunning").Watch("MenuCanvas.active")
      .Watch("Panels/WinPanel.active").Watch("Panels/HideEffect.active");
  run.Play(4.5);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("GameManager.currentLevel"), 2);
  EXPECT_EQ(run.watch("GameManager.mainGameIsRunning"), true);
  EXPECT_EQ(run.watch("MenuCanvas.active"), false);
  EXPECT_EQ(run.watch("Panels/WinPanel.active"), false);  // a fresh scene
  EXPECT_EQ(run.watch("Panels/HideEffect.active"), false);
  EXPECT_EQ(run.Settings()["GoToGame"], 0);
  auto lines = run.Analytics();
  EXPECT_TRUE(Has(lines, "level_started", 1));
  EXPECT_TRUE(Has(lines, "level_completed", 1));
  EXPECT_TRUE(Has(lines, "level_started", 2));
}

}  // namespace game_flow_test
}  // namespace tl::e2e

namespace tl::e2e {
namespace game_flow_test {

TEST(GameFlow, DesktopKeysPlayDriveAndFireLikeTheButtons) {
  GameRun run("keys");
  run.Veteran().Input(
      "0.2 key return down\n0.25 key return up\n"
      "0.5 key w down\n1.5 key w up\n"
      "1.6 key space down\n1.65 key space up\n");
  run.Watch("GameManager.mainGameIsRunning").Watch("#TankController.position")
      .Watch("Game/HUD/ShootBtn:Button.interactable").Watch("ShellManager.index");
  run.Play(1.8);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("GameManager.mainGameIsRunning"), true);
  EXPECT_GT(run.watch("#TankController.position")[2].get<double>(), -60 + 5.0);
  EXPECT_EQ(run.watch("Game/HUD/ShootBtn:Button.interactable"), false);  // reloading after the shot
  EXPECT_EQ(run.watch("ShellManager.index"), 1);
}

}  // namespace game_flow_test
}  // namespace tl::e2e

namespace tl::e2e {
namespace game_flow_test {

struct LoadingCase {
  double seconds;
  int sceneIndex;
};

class GameLoading : public ::testing::TestWithParam<LoadingCase> {};

// The loading bar fills at most 0.15 a second, so the game scene takes over only after about
// 6.7 seconds however fast it loads; then the menu shows.
TEST_P(GameLoading, TheLoadingSceneHandsOverOnlyWhenTheBarIsFull) {
  GameRun run("loading");
  run.Veteran().Watch("LevelLoader.currentValue").Watch("MenuCanvas.active");
  run.Play(GetParam().seconds, "--scene=0");
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.report()["sceneIndex"], GetParam().sceneIndex);
  if (GetParam().sceneIndex == 0) {
    double bar = run.watch("LevelLoader.currentValue");
    EXPECT_NEAR(bar, 0.15 * GetParam().seconds, 0.02);
  } else {
    EXPECT_EQ(run.watch("MenuCanvas.active"), true);
  }
}

INSTANTIATE_TEST_SUITE_P(Times, GameLoading, ::testing::Values(LoadingCase{3.0, 0}, LoadingCase{6.5, 0},
                                                               LoadingCase{7.5, 1}));

}  // namespace game_flow_test
}  // namespace tl::e2e
