// The first-run tutorial played through the harness by a new player on the keyboard: wherever the
// tank stands when the player stops after the zone, the turret finds the target, the fire button
// comes and the tutorial ends; two view presses at the zone still leave a fire button and a level
// that can be won.
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace tutorial_play_test {

struct StopCase {
  const char* name;
  const char* drive;  // key events after the play button, before the view switch at 10 s
};
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class TutorialFromAnywhere : public ::testing::TestWithParam<StopCase> {};

TEST_P(TutorialFromAnywhere, TheAimStepCompletesWhereverTheTankStops) {
  const std::string script = std::string("0.3 click MenuCanvas/PlayBtn\n0.5 key w down\n") + GetParam().drive +
                             "10.0 key v down\n10.1 key v up\n"
                             "10.5 key d down\n"  // turn the turret right until the target is in the sights
                             "24.0 key d up\n"
                             "24.5 key space down\n24.6 key space up\n"
                             "25.0 key v down\n25.1 key v up\n";
  // Just before the shot: the turret step has handed over to the fire button.
  GameRun aimed(std::string("tutorial-aim-") + GetParam().name);
  aimed.Input(script).Watch("Game/HUD/ShootBtn.active").Watch("TutorialUI/Hint3.active")
      .Watch("TutorialStuff/TutZone.active").Watch("#TankController.position").Watch("Game/HUD/JoystickPanel.active");
  aimed.Play(24.4);
  ASSERT_EQ(aimed.exitCode(), 0) << aimed.Output();
  EXPECT_EQ(aimed.watch("TutorialStuff/TutZone.active"), false) << "the tank never reached the zone";
  EXPECT_EQ(aimed.watch("Game/HUD/ShootBtn.active"), true) << "stopped at " << aimed.watch("#TankController.position");
  EXPECT_EQ(aimed.watch("TutorialUI/Hint3.active"), true);
  EXPECT_EQ(aimed.watch("Game/HUD/JoystickPanel.active"), false);

  // Fired and switched back: the tutorial is over and the level runs.
  GameRun done(std::string("tutorial-done-") + GetParam().name);
  done.Input(script).Watch("GameManager.tutorial").Watch("Game/HUD/ShootBtn.active").Watch("Game/EnemySpawner.active")
      .Watch("TutorialUI/Hint4.active").Watch("GameManager.fpsView");
  done.Play(26.0);
  ASSERT_EQ(done.exitCode(), 0) << done.Output();
  EXPECT_EQ(done.watch("GameManager.tutorial"), false);
  EXPECT_EQ(done.watch("GameManager.fpsView"), false);
  EXPECT_EQ(done.watch("TutorialUI/Hint4.active"), false);
  EXPECT_EQ(done.watch("Game/HUD/ShootBtn.active"), true);
  EXPECT_EQ(done.watch("Game/EnemySpawner.active"), true);
}

const StopCase kStops[] = {
    {"StopsInTheZone", "2.1 key w up\n"},
    {"DrivesOnToTheTargetsSide", "4.0 key w up\n"},
    {"DrivesOnPastIt", "7.5 key w up\n"},
    {"DrivesOnToTheFarSide", "9.5 key w up\n"},
    {"SwervesLeftOnTheWay", "2.2 key a down\n3.4 key a up\n5.0 key w up\n"},
};
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialFromAnywhere, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TutorialPlay, TheTargetIsMarkedOnlyWhileThePlayerAims) {
  auto markerAt = [](double seconds) {
    GameRun run("tutorial-marker");
    run.Input("0.3 click MenuCanvas/PlayBtn\n0.5 key w down\n2.1 key w up\n3.0 key v down\n3.1 key v up\n"
              "3.5 key d down\n");
    run.Watch("TutorialStuff/TargetMarker.active").Watch("Game/HUD/ShootBtn.active");
    run.Play(seconds);
    EXPECT_EQ(run.exitCode(), 0) << run.Output();
    return std::make_pair(run.watch("TutorialStuff/TargetMarker.active").get<bool>(),
                          run.watch("Game/HUD/ShootBtn.active").get<bool>());
  };
  EXPECT_EQ(markerAt(2.8), std::make_pair(false, false)) << "at the zone, before the gunner's view";
  EXPECT_EQ(markerAt(3.3), std::make_pair(true, false)) << "aiming";
  EXPECT_EQ(markerAt(12.0), std::make_pair(false, true)) << "on target: the fire button takes over";
}

TEST(TutorialPlay, TwoViewPressesAtTheZoneLeaveAFireButtonAndAWinnableLevel) {
  GameRun run("tutorial-double-view");
  run.Input(
      "0.3 click MenuCanvas/PlayBtn\n0.5 key w down\n2.1 key w up\n"
      "2.5 key v down\n2.6 key v up\n3.0 key v down\n3.1 key v up\n"
      "3.5 key space down\n3.6 key space up\n");
  run.Watch("GameManager.tutorial").Watch("Game/HUD/ShootBtn.active").Watch("TankController.shootButton")
      .Watch("Game/HUD/ShootBtn:Button.interactable").Watch("EnemySpawner.spawnCount").Watch("ShellManager.index");
  run.Play(8.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("GameManager.tutorial"), false);
  EXPECT_EQ(run.watch("Game/HUD/ShootBtn.active"), true);
  EXPECT_EQ(run.watch("ShellManager.index"), 1) << "Space fired the gun";
  EXPECT_GE(run.watch("EnemySpawner.spawnCount").get<int>(), 1) << "the roster has started";
}

}  // namespace tutorial_play_test
}  // namespace tl::e2e
