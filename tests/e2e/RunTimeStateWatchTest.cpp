// Run-time state read through the harness's watch expressions on the real game scene: values the
// game fixes in code, references it finds at creation, and timers, counters and flags it sets in
// play. Scene files may not set any of these, so a watch is the only way a script sees them.
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace run_time_state_watch_test {

using nlohmann::json;

// Level 1 with the left machine gun bought and the level's own spawns held: the drill range
// puts a carrier 40 ahead of the idle tank (inside its sensor), a rifleman at 25, a rocket
// soldier at 80 and an anti-tank gun at 60; the carrier is killed at 4 s.
const std::string kDrill =
    "0.2 call GameManager.PlayBtn\n0.3 call DebugSpawner.HoldRoster\n"
    "0.4 call DebugSpawner.SpawnCarrier 0\n0.4 call DebugSpawner.SpawnRifleman 1\n"
    "0.4 call DebugSpawner.SpawnRocketman 2\n0.4 call DebugSpawner.SpawnAntitank 4\n"
    "4.0 call APCcontrollerEnemy.DebugDamage 5000\n";
// Level 5: its helicopter waits on the ground far ahead; the drill range adds a jeep at 28.
const std::string kHelicopterLevel =
    "0.2 call GameManager.PlayBtn\n0.3 call DebugSpawner.HoldRoster\n0.4 call DebugSpawner.SpawnJeep 3\n";

json Sample(int level, const std::string& script, double seconds, const std::vector<std::string>& watches) {
  GameRun run("run-time-state");
  run.Veteran({{"currentLevel", level}, {"tankGun0", 1}}).Input(script);
  for (auto& w : watches) run.Watch(w);
  run.Play(seconds);
  EXPECT_EQ(run.exitCode(), 0) << run.Output();
  return run.report().at("watch");
}

bool Same(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 1e-5;
  return a == b;
}

struct FixedState {
  int level;
  const std::string* script;
  std::string expression;
  json value;  // what the game fixes in code or finds at creation, at every sample
};

// Values fixed in code (never authored) and references each behaviour takes at creation.
const FixedState kFixed[] = {
    {1, &kDrill, "APCcontrollerEnemy.shootTime", 0.15},
    {1, &kDrill, "APCcontrollerEnemy.totalPoints", 7},
    {1, &kDrill, "APCcontrollerEnemy.rb", "Carrier"},
    {1, &kDrill, "APCcontrollerEnemy.healthController", "Carrier"},
    {1, &kDrill, "APCcontrollerEnemy.gameManager", "GameManager"},
    {1, &kDrill, "APCsensorEnemy.thisCollider", "Carrier/Sensor"},
    {1, &kDrill, "RiflemanControllerEnemy.damage", 5},
    {1, &kDrill, "RiflemanControllerEnemy.rb", "Rifleman"},
    {1, &kDrill, "RiflemanControllerEnemy.thisCollider", "Rifleman"},
    {1, &kDrill, "RocketmanControllerEnemy.shootTime", 4},
    {1, &kDrill, "RocketmanControllerEnemy.damage", 0},
    {1, &kDrill, "AntitankController.shootTime", 4},
    {1, &kDrill, "AntitankController.rb", "AntiTankGun"},
    {1, &kDrill, "AntitankController.gameManager", "GameManager"},
    {1, &kDrill, "World/Towers/Tower0/Gunner:TowermanControllerEnemy.shootTime", 1.4},
    {1, &kDrill, "World/Towers/Tower0/Sensor:TowermanEnemySensor.thisCollider", "World/Towers/Tower0/Sensor"},
    {1, &kDrill, "Tank/ExtraGuns/MG0:MachineGunController.shootTime", 0.15},
    {1, &kDrill, "Tank/ExtraGuns/MG0:MachineGunController.gameManager", "GameManager"},
    {1, &kDrill, "TankController.reloadSpeed", 0.3},
    {1, &kDrill, "TankController.reloadUpAmount", 0.025},
    {1, &kDrill, "TankController.upHealthAmount", 500},
    {1, &kDrill, "HealthControllerPlayer.glowTime", 1.5},
    {1, &kDrill, "EnemySpawner.gameManager", "GameManager"},
    {5, &kHelicopterLevel, "HummerControllerEnemy.shootTime", 0.3},
    {5, &kHelicopterLevel, "HummerControllerEnemy.rb", "Jeep"},
    {5, &kHelicopterLevel, "HummerSensorEnemy.thisCollider", "Jeep/Sensor"},
    {5, &kHelicopterLevel, "HelicopterControllerEnemy.maxRotorSpeed", 1200},
    // Replaced before the first frame by 1.1 x half the sensor's size, so never its default 500.
    {5, &kHelicopterLevel, "HelicopterControllerEnemy.shootingDis", 99},
    {5, &kHelicopterLevel, "HelicopterSensorEnemy.thisCollider", "Helicopter/Sensor"},
};

TEST(RunTimeStateWatch, ValuesFixedInCodeAndReferencesFoundAtCreationReadTheSameEarlyAndLate) {
  for (int level : {1, 5}) {
    const std::string* script = nullptr;
    std::vector<std::string> watches;
    for (auto& c : kFixed)
      if (c.level == level) script = c.script, watches.push_back(c.expression);
    json early = Sample(level, *script, 1.0, watches), late = Sample(level, *script, 6.0, watches);
    for (auto& c : kFixed) {
      if (c.level != level) continue;
      EXPECT_TRUE(Same(early[c.expression], c.value)) << c.expression << " at 1 s: " << early[c.expression];
      EXPECT_TRUE(Same(late[c.expression], c.value)) << c.expression << " at 6 s: " << late[c.expression];
    }
  }
}

struct MovingState {
  std::string expression;
  bool (*moved)(const json& early, const json& late);
  const char* how;
};

bool IsZeroVector(const json& v) { return v == json::array({0.0, 0.0, 0.0}); }

// The drill's fight, sampled at 1 s (everything spawned and fighting) and at 6 s (the carrier
// killed at 4 s, the tank under fire the whole time).
const MovingState kMoving[] = {
    {"DamageDirectionMarker.blowsSeen", [](const json& a, const json& b) { return b.get<int>() > a.get<int>(); },
     "counts the blows the tank takes"},
    {"#APCcontrollerEnemy:HealthControllerEnemy.isDead", [](const json& a, const json& b) { return a == false && b == true; },
     "set by the killing blow"},
    {"#APCcontrollerEnemy:HealthControllerEnemy.attacker",
     [](const json& a, const json& b) { return a.is_null() && b == "Carrier"; },
     "set only at death, to the blow's dealer (the debug blow is the car's own)"},
    {"APCcontrollerEnemy.triggerDeath", [](const json& a, const json& b) { return a == false && b == true; },
     "raised when the wreck sequence starts"},
    {"APCcontrollerEnemy.engaged", [](const json& a, const json& b) { return a == true; },
     "the sensor engaged it on the tank 40 away"},
    {"APCcontrollerEnemy.shootingTarget", [](const json& a, const json& b) { return a == "Tank" && b == "Tank"; },
     "the sensor's target, kept after the wreck"},
    {"APCcontrollerEnemy.shootDelta",
     [](const json& a, const json& b) { return a.get<double>() > 0 && a.get<double>() <= 0.15 + 1e-6; },
     "counts down between shots, restarting at its 0.15"},
    {"BulletManagerEnemy.bulletDir", [](const json& a, const json& b) { return a != b && !IsZeroVector(b); },
     "the latest shot's direction"},
    {"OJig.positionTime", [](const json& a, const json& b) { return b.get<double>() > a.get<double>() + 1; },
     "the wobble's phase advances"},
    {"OJig.basePosition", [](const json& a, const json& b) { return a == b; }, "taken once before the first frame"},
};

TEST(RunTimeStateWatch, TimersCountersFlagsAndTargetsSetInPlayChangeAsTheFightGoesOn) {
  std::vector<std::string> watches;
  for (auto& c : kMoving) watches.push_back(c.expression);
  json early = Sample(1, kDrill, 1.0, watches), late = Sample(1, kDrill, 6.0, watches);
  for (auto& c : kMoving)
    EXPECT_TRUE(c.moved(early[c.expression], late[c.expression]))
        << c.expression << " " << c.how << ": " << early[c.expression] << " at 1 s, " << late[c.expression]
        << " at 6 s";
}

}  // namespace run_time_state_watch_test
}  // namespace tl::e2e
