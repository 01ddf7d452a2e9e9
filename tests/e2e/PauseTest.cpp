// The pause menu played through the harness: Esc stops the level's clock (the spawner, the
// damage glow and the reload all hold) and Esc again resumes it; M goes back to the menu
// without ending the level, so nothing is paid or taken.
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace pause_test {

// Play starts at 0.2 s; the first enemy is due 1 s later, then one every 5 s. A blow of 350 at
// 0.4 s lights the glow at 0.5, held 1.5 s, then fading by 1 a second.
const char* kPlayAndHurt =
    "0.2 call GameManager.PlayBtn\n"
    "0.4 call HealthControllerPlayer.DebugDamage 350\n";

TEST(Pause, EscStopsTheLevelsTimersAndEscAgainResumesThem) {
  struct Case {
    const char* name;
    std::string pauses;  // extra script lines
    double seconds;
    int spawned;   // enemies sent by then
    bool glowing;  // the glow still held at its 0.5
  };
  auto pausedBetween = [](const char* from, const char* to) {
    return std::string(from) + " key escape down\n" + from + "5 key escape up\n" + (to ? std::string(to) + " key escape down\n" + to + "5 key escape up\n" : "");
  };
  const Case cases[] = {
      {"unpaused", "", 7.5, 2, false},
      {"unpaused-short", "", 4.5, 1, false},
      // Paused for 3 s: the level has seen 1.5 s, one enemy, and the glow is still held.
      {"paused-3s", pausedBetween("0.5", "3.5"), 4.5, 1, true},
      // Paused for 5 s: 2.5 s of level, one enemy instead of two.
      {"paused-5s", pausedBetween("0.5", "5.5"), 7.5, 1, false},
      // Paused from 0.5 s to the end: nothing spawns and the glow never fades.
      {"paused-to-end", pausedBetween("0.5", nullptr), 7.5, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run(std::string("pause-") + c.name);
    run.Veteran().Input(std::string(kPlayAndHurt) + c.pauses);
    run.Watch("EnemySpawner.spawnCount").Watch("HealthControllerPlayer.glowAmount")
        .Watch("GameManager.mainGameIsRunning");
    run.Play(c.seconds);
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    EXPECT_EQ(run.watch("EnemySpawner.spawnCount"), c.spawned);
    double glow = run.watch("HealthControllerPlayer.glowAmount");
    if (c.glowing)
      EXPECT_NEAR(glow, 0.5, 0.01);
    else
      EXPECT_LE(glow, 0.0);
    EXPECT_EQ(run.watch("GameManager.mainGameIsRunning"), true);
  }
}

TEST(Pause, BackToTheMenuPaysNothingAndCostsNothing) {
  GameRun run("pause-menu");
  run.Veteran({{"coinCount", 500}, {"currentLevel", 3}})
      .Input("0.2 call GameManager.PlayBtn\n1.0 key escape down\n1.05 key escape up\n1.5 key m down\n1.55 key m up\n");
  run.Watch("MenuCanvas.active").Watch("Game.active").Watch("GameManager.coinCount").Watch("GameManager.currentLevel");
  run.Play(3.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("MenuCanvas.active"), true);
  EXPECT_EQ(run.watch("Game.active"), false);
  EXPECT_EQ(run.watch("GameManager.coinCount"), 500);
  EXPECT_EQ(run.watch("GameManager.currentLevel"), 3);
  auto saved = run.Settings();
  EXPECT_EQ(saved["coinCount"], 500);
  EXPECT_EQ(saved["currentLevel"], 3);
  for (auto& line : run.Analytics()) {
    EXPECT_NE(line.value("event", ""), "level_completed");
    EXPECT_NE(line.value("event", ""), "level_failed");
  }
}

TEST(Pause, StartOnAControllerPlaysFromTheMenuAndPausesInPlay) {
  // In the menu Start is the play button; once playing it pauses, and again it resumes.
  struct Case {
    const char* name;
    std::string script;
    bool running, paused;
  };
  const Case cases[] = {
      {"start in the menu plays", "0.3 button start down\n0.35 button start up\n", true, false},
      {"start in play pauses",
       "0.3 button start down\n0.35 button start up\n1.0 button start down\n1.05 button start up\n", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run("pause-start");
    // Paused, the spawner's first enemy (due 1 s into play) never comes.
    run.Veteran().Input(c.script);
    run.Watch("GameManager.mainGameIsRunning").Watch("EnemySpawner.spawnCount");
    run.Play(3.0);
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    EXPECT_EQ(run.watch("GameManager.mainGameIsRunning"), c.running);
    EXPECT_EQ(run.watch("EnemySpawner.spawnCount"), c.paused ? 0 : 1);
  }
}

TEST(Pause, QuitFromThePauseMenuEndsTheRunAndKeepsTheSavedProgress) {
  GameRun run("pause-quit");
  run.Veteran({{"coinCount", 42}}).Input("0.2 call GameManager.PlayBtn\n1.0 key escape down\n1.05 key escape up\n1.5 key q down\n");
  run.Play(5.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_LT(run.report()["time"].get<double>(), 2.0);
  EXPECT_EQ(run.Settings()["coinCount"], 42);
}

}  // namespace pause_test
}  // namespace tl::e2e
