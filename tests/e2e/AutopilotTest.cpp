// The autopilot plays the real game through the player's controls from a fresh install: the
// first-run tutorial (drive into the zone, the gunner's view, the shot, back), then level after
// level, pressing continue after each win.
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace autopilot_test {

TEST(Autopilot, WinsTheFirstThreeLevelsFromAFreshInstall) {
  GameRun run("autopilot");
  run.Watch("GameManager.tutorial").Watch("GameManager.currentLevel");
  run.Play(600, "--scene=1 --autopilot");
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  const auto& won = run.report().at("autopilot").at("levelsWon");
  ASSERT_GE(won.size(), 3u) << run.report().at("autopilot").dump() << "\n" << run.Output();
  for (int level = 1; level <= 3; ++level) EXPECT_EQ(won[size_t(level - 1)], level);
  EXPECT_EQ(run.watch("GameManager.tutorial"), false);
  EXPECT_GE(run.Settings()["currentLevel"].get<int>(), 4);  // each win stored as it happened
  EXPECT_NE(run.Output().find("the autopilot won"), std::string::npos) << run.Output();
}

}  // namespace autopilot_test
}  // namespace tl::e2e
