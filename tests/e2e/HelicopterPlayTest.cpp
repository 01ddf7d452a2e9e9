// The helicopter on the real game scene, played headless: level 5 sends one, which lands on a
// helipad of the strip ahead of the tank's start and waits there until the tank drives near.
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace helicopter_play_test {

const std::string kHeli = "HelicopterControllerEnemy.";
constexpr double kFiringDistance = 99;  // 1.1 times the sensor's radius of 90

// Drives up the strip until every pad is within the helicopter's wake-up radius, waits, then
// backs away out of its range so that it has to come after the tank.
const char* kDriveUpAndBack =
    "0.2 call GameManager.PlayBtn\n"
    "0.5 key w down\n"
    "5.2 key w up\n"
    "15 key s down\n"
    "19 key s up\n";

struct Sample {
  nlohmann::json heli, rotation, tank;
  bool onAir, targetIsNear, rotorStopped, rightGun;
  double rotorSpeed;
};

Sample PlayUntil(double seconds, const char* script = kDriveUpAndBack) {
  GameRun run("helicopter");
  run.Veteran({{"currentLevel", 5}}).Input(script);
  run.Watch("Helicopter.position").Watch("Helicopter.rotation").Watch("#TankController.position")
      .Watch(kHeli + "onAir").Watch(kHeli + "targetIsNear").Watch(kHeli + "currentRotorSpeed")
      .Watch("Helicopter/Rotor:Rotator.stopRotating").Watch(kHeli + "rightGun");
  run.Play(seconds);
  EXPECT_EQ(run.exitCode(), 0) << run.Output();
  Sample s;
  s.heli = run.watch("Helicopter.position");
  s.rotation = run.watch("Helicopter.rotation");
  s.tank = run.watch("#TankController.position");
  s.onAir = run.watch(kHeli + "onAir");
  s.targetIsNear = run.watch(kHeli + "targetIsNear");
  s.rotorSpeed = run.watch(kHeli + "currentRotorSpeed");
  s.rotorStopped = run.watch("Helicopter/Rotor:Rotator.stopRotating");
  s.rightGun = run.watch(kHeli + "rightGun");
  return s;
}

double At(const nlohmann::json& v, int i) { return v[size_t(i)].get<double>(); }
double Distance(const nlohmann::json& a, const nlohmann::json& b) {
  double dx = At(a, 0) - At(b, 0), dy = At(a, 1) - At(b, 1), dz = At(a, 2) - At(b, 2);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}
// How far the helicopter's heading is from the direction to the tank, in degrees.
double HeadingError(const Sample& s) {
  double want = std::atan2(At(s.tank, 0) - At(s.heli, 0), At(s.tank, 2) - At(s.heli, 2)) * 180 / M_PI;
  double diff = std::fmod(At(s.rotation, 1) - want + 720, 360);
  return std::min(diff, 360 - diff);
}

TEST(HelicopterPlay, WaitsStillClimbsSeventyFliesLevelAtTheTankAndHangsFiring) {
  // On its pad, with the tank far away at the start: the rotor does not turn.
  Sample waiting = PlayUntil(1.0);
  ASSERT_TRUE(waiting.heli.is_array()) << "no helicopter was sent";
  EXPECT_EQ(At(waiting.heli, 1), 0.0);
  EXPECT_FALSE(waiting.targetIsNear);
  EXPECT_EQ(waiting.rotorSpeed, 0.0);
  EXPECT_TRUE(waiting.rotorStopped);
  EXPECT_GT(Distance(waiting.heli, waiting.tank), 90);

  // The tank has driven into its sensor: the rotor spins up while it is still on the ground.
  Sample spinning = PlayUntil(6.0);
  EXPECT_TRUE(spinning.targetIsNear);
  EXPECT_GT(spinning.rotorSpeed, 0.0);
  EXPECT_TRUE(spinning.rotorStopped) << "the spinner takes over only at the end of the spin-up";
  EXPECT_EQ(spinning.heli, waiting.heli);

  // Climbing straight up from the pad.
  Sample climbing = PlayUntil(11.0);
  EXPECT_FALSE(climbing.onAir);
  EXPECT_FALSE(climbing.rotorStopped);
  EXPECT_GT(At(climbing.heli, 1), 10);
  EXPECT_NEAR(At(climbing.heli, 0), At(waiting.heli, 0), 1e-4);
  EXPECT_NEAR(At(climbing.heli, 2), At(waiting.heli, 2), 1e-4);

  // Airborne 68 to 70 units up; as the tank backs away it follows at that height, nose on the tank.
  Sample airborne = PlayUntil(15.0);
  ASSERT_TRUE(airborne.onAir);
  double height = At(airborne.heli, 1);
  EXPECT_GE(height, 68);
  EXPECT_LT(height, 70);
  double lastDistance = 1e9;
  for (double t : {19.0, 21.0, 23.0}) {
    SCOPED_TRACE("at " + std::to_string(t) + " s");
    Sample flying = PlayUntil(t);
    EXPECT_NEAR(At(flying.heli, 1), height, 1e-3);
    double d = Distance(flying.heli, flying.tank);
    EXPECT_GT(d, kFiringDistance);
    EXPECT_LT(d, lastDistance);
    lastDistance = d;
    EXPECT_LT(HeadingError(flying), 15);
  }

  // Within range it hangs in place, facing the tank.
  Sample hanging = PlayUntil(28.0), later = PlayUntil(31.0);
  EXPECT_LT(Distance(hanging.heli, hanging.tank), kFiringDistance);
  EXPECT_EQ(hanging.heli, later.heli);
  EXPECT_LT(HeadingError(hanging), 5);

  // Its two guns alternate every shootTime (0.12 s, whole frames: every 8th frame). (That its fire
  // never touches the tank's health is shown apart from the level's other enemies in the unit
  // tests: here the infantry and the watchtowers are shooting too.)
  std::vector<int> flips;
  bool last = PlayUntil(31.0).rightGun;
  for (int frame = 1; frame <= 17; ++frame) {
    bool now = PlayUntil(31.0 + frame / 60.0).rightGun;
    if (now != last) flips.push_back(frame);
    last = now;
  }
  ASSERT_GE(flips.size(), 2u);
  for (size_t i = 1; i < flips.size(); ++i) EXPECT_EQ(flips[i] - flips[i - 1], 8);
}

// The shell of a level-3 damage upgrade (1200) kills a level-5 helicopter (1000 + 200) outright.
TEST(HelicopterPlay, ShotByTheMainGunItCrashesOnceAndStaysDown) {
  const char* script = "0.2 call GameManager.PlayBtn\n0.6 click Game/HUD/ShootBtn\n";
  auto play = [&](double seconds) {
    auto run = std::make_unique<GameRun>("helicopter-shot");
    run->Veteran({{"currentLevel", 5}, {"damageLevel", 3}}).Input(script);
    for (std::string w : {kHeli + "isExploded", kHeli + "isGrounded", kHeli + "triggerDeath",
                          std::string("Helicopter.tag"), std::string("Helicopter.position"),
                          std::string("Helicopter/GroundExplosion.active"), std::string("Helicopter/Explosion.active"),
                          std::string("Helicopter/Rotor:Rotator.stopRotating"), std::string("Helicopter/Rotor.rotation")})
      run->Watch(w);
    run->Play(seconds);
    EXPECT_EQ(run->exitCode(), 0) << run->Output();
    return run;
  };
  auto crashed = play(3.0);
  EXPECT_EQ(crashed->watch("Helicopter.tag"), "Untagged");
  EXPECT_EQ(crashed->watch(kHeli + "isExploded"), true);
  EXPECT_EQ(crashed->watch(kHeli + "isGrounded"), true);
  EXPECT_EQ(crashed->watch("Helicopter/GroundExplosion.active"), true);
  EXPECT_EQ(crashed->watch("Helicopter/Explosion.active"), true);
  EXPECT_EQ(crashed->watch("Helicopter/Rotor:Rotator.stopRotating"), true);
  // Three seconds after the crash the fire is out; the wreck, its still rotor and the one crash
  // explosion stay as they were.
  auto later = play(6.0);
  EXPECT_EQ(later->watch("Helicopter/Explosion.active"), false);
  EXPECT_EQ(later->watch("Helicopter/GroundExplosion.active"), true);
  EXPECT_EQ(later->watch("Helicopter.position"), crashed->watch("Helicopter.position"));
  EXPECT_EQ(later->watch("Helicopter/Rotor.rotation"), crashed->watch("Helicopter/Rotor.rotation"));
}

}  // namespace helicopter_play_test
}  // namespace tl::e2e
