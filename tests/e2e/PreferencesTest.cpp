// The player's preferences as a run reads them from preferences.json in the data directory (so
// each case is also a restart: the file written by an earlier run is what the game starts with).
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace preferences_test {

// Play from the menu, optionally into the gunner's view, then a drag of `dy` pixels upwards
// from the joystick's first touch, read while held.
std::string Drag(bool gunner, int dy) {
  std::string s = "0.2 call GameManager.PlayBtn\n";
  if (gunner) s += "0.4 call GameManager.CameraStateButton\n";
  s += "1.0 down 300 250\n1.05 move 300 " + std::to_string(250 + dy) + "\n";
  return s;
}

TEST(Preferences, StickSetUpShapesTheJoysticksVector) {
  struct Case {
    const char* name;
    std::map<std::string, int> prefs;
    bool gunner;
    int dy;
    double forward;  // mainDir.z published while the drag is held
  };
  const Case cases[] = {
      {"defaults drive", {}, false, 50, 0.5},
      {"defaults gunner", {}, true, 50, 0.5},
      {"invert driving", {{"invertDriving", 1}}, false, 50, -0.5},
      {"invert driving leaves the gunner", {{"invertDriving", 1}}, true, 50, 0.5},
      {"invert gunner", {{"invertGunner", 1}}, true, 50, -0.5},
      {"invert gunner leaves driving", {{"invertGunner", 1}}, false, 50, 0.5},
      // A dead zone of 0.3: a drag of 0.2 does nothing, one of 0.65 is half of the live travel.
      {"inside the dead zone", {{"touchDeadZone", 30}}, false, 20, 0.0},
      {"beyond the dead zone", {{"touchDeadZone", 30}}, false, 65, 0.5},
      {"sensitivity doubles", {{"stickSensitivity", 200}}, false, 30, 0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run("prefs-stick");
    run.Veteran().Preferences(c.prefs).Input(Drag(c.gunner, c.dy));
    run.Watch("JoystickManager.mainDir").Watch("GameManager.fpsView");
    run.Play(1.2);
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    EXPECT_EQ(run.watch("GameManager.fpsView"), c.gunner);
    EXPECT_NEAR(run.watch("JoystickManager.mainDir")[2].get<double>(), c.forward, 1e-3);
  }
}

TEST(Preferences, InvertedGunnerViewTipsTheGunTheOtherWay) {
  // The turret's pitch follows the published vector: the same drag turns it opposite ways.
  double pitch[2];
  for (int invert = 0; invert < 2; ++invert) {
    GameRun run("prefs-pitch");
    run.Veteran().Preferences({{"invertGunner", invert}}).Input(Drag(true, 60));
    run.Watch("TankController.currentTurretAngle");
    run.Play(1.2);
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    pitch[invert] = run.watch("TankController.currentTurretAngle");
  }
  // The angle starts level; each way it moves off it, in opposite directions.
  EXPECT_LT(pitch[0], 0.0);
  EXPECT_GT(pitch[1], 0.0);
}

TEST(Preferences, ReducedFlashesCapsTheRedGlowAndSafeColoursPaintTheBar) {
  struct Case {
    std::map<std::string, int> prefs;
    double glowAlpha;
    std::vector<double> bar;  // the health bar's colour after a blow of 600 of 1000
  };
  const Case cases[] = {
      {{}, 0.857, {}},
      {{{"reducedFlashes", 1}}, 0.35, {}},
      {{{"colourBlindHealthBar", 1}}, 0.857, {0.95, 0.45 + (0.85 - 0.45) * (0.4 - 0.33) / 0.33, 0.75 + (0.15 - 0.75) * (0.4 - 0.33) / 0.33}},
  };
  for (const Case& c : cases) {
    GameRun run("prefs-flash");
    run.Veteran().Preferences(c.prefs).Input("0.2 call GameManager.PlayBtn\n0.4 call HealthControllerPlayer.DebugDamage 600\n");
    run.Watch("Panels/RedGlow:Image.color").Watch("HealthControllerPlayer.glowAmount")
        .Watch("Game/HUD/TankHealthbar/Fill:Image.color");
    run.Play(0.6);
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    EXPECT_NEAR(run.watch("HealthControllerPlayer.glowAmount").get<double>(), 600.0 / 700.0, 1e-3);
    EXPECT_NEAR(run.watch("Panels/RedGlow:Image.color")[3].get<double>(), c.glowAlpha, 1e-3);
    if (!c.bar.empty()) {
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(run.watch("Game/HUD/TankHealthbar/Fill:Image.color")[i].get<double>(), c.bar[size_t(i)], 1e-3) << i;
    }
  }
}

TEST(Preferences, HudScaleGrowsTheWidgetsAndOutOfRangeValuesAreBroughtBack) {
  // The coin panel sits in the top-left corner; its centre moves out with the scale.
  auto centre = [](std::map<std::string, int> prefs) {
    GameRun run("prefs-hud");
    run.Veteran().Preferences(prefs);
    run.Watch("TopBar/Coins.position");
    run.Play(0.2);
    EXPECT_EQ(run.exitCode(), 0) << run.Output();
    return std::pair{run.watch("TopBar/Coins.position")[0].get<double>(), 720 - run.watch("TopBar/Coins.position")[1].get<double>()};
  };
  auto [x100, y100] = centre({});
  auto [x150, y150] = centre({{"hudScale", 150}});
  auto [x75, y75] = centre({{"hudScale", 75}});
  auto [xHuge, yHuge] = centre({{"hudScale", 100000}});
  EXPECT_NEAR(x150, x100 * 1.5, 0.5);
  EXPECT_NEAR(y150, y100 * 1.5, 0.5);
  EXPECT_NEAR(x75, x100 * 0.75, 0.5);
  EXPECT_NEAR(xHuge, x150, 0.5);  // capped at 150 %
  EXPECT_NEAR(yHuge, y150, 0.5);
}

TEST(Preferences, ABrokenPreferencesFileIsKeptAsideAndTheProgressIsUntouched) {
  GameRun run("prefs-broken");
  run.Veteran({{"coinCount", 77}});
  run.Input("0.2 call GameManager.PlayBtn\n");
  run.Watch("GameManager.coinCount");
  // Written by hand: not JSON at all.
  std::ofstream(run.dataDir() / "preferences.json") << "{not json";
  run.Play(0.5);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("GameManager.coinCount"), 77);
  bool keptAside = false;
  for (auto& e : std::filesystem::directory_iterator(run.dataDir()))
    keptAside = keptAside || e.path().filename().string().rfind("preferences.json.bad-", 0) == 0;
  EXPECT_TRUE(keptAside);
}

}  // namespace preferences_test
}  // namespace tl::e2e
