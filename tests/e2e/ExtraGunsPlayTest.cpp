// The shop's extra guns on the real game scene, played headless on level 1 with the left machine
// gun bought. Which enemy comes into its reach first (a watchtower's gunner near the start, then
// what the spawner sends) is read from the run itself.
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace extra_guns_play_test {

const std::string kGun = "Tank/ExtraGuns/MG0:MachineGunController.";
const std::string kRing = "Pools/MachineGunBullets:BulletManagerPlayer.";
constexpr double kGunDamage = 60;

std::unique_ptr<GameRun> Play(double seconds, const std::string& script, std::vector<std::string> extra = {}) {
  auto run = std::make_unique<GameRun>("extra-guns");
  run->Veteran({{"tankGun0", 1}}).Input(script);
  for (std::string w : {kGun + "engaged", kGun + "hasTarget", kGun + "shootingTarget", kRing + "bulletIndex",
                        kRing + "bullets", std::string("Tank/ExtraGuns/MG0/Pivot.rotation"),
                        std::string("Tank/ExtraGuns/MG0.position"), std::string("Tank/ExtraGuns/MG1.active"),
                        std::string("GameManager.mainGameIsRunning")})
    run->Watch(w);
  for (auto& w : extra) run->Watch(w);
  run->Play(seconds);
  EXPECT_EQ(run->exitCode(), 0) << run->Output();
  return run;
}

const char* kPlay = "0.2 call GameManager.PlayBtn\n";

// Plays until the gun follows a target, then returns the target's path (empty if none by then).
std::string FirstTarget(double& at) {
  for (at = 0.5; at < 6; at += 0.25) {
    auto run = Play(at, kPlay);
    if (run->watch(kGun + "engaged") == true) return run->watch(kGun + "shootingTarget");
  }
  return {};
}

TEST(ExtraGunsPlay, ABoughtMachineGunKillsTheFirstEnemyWithPooledBulletsThenTurnsToTheNext) {
  double engagedAt = 0;
  std::string first = FirstTarget(engagedAt);
  ASSERT_FALSE(first.empty()) << "nothing came into the gun's reach";
  const std::string health = first + ":HealthControllerEnemy.";
  EXPECT_EQ(Play(engagedAt, kPlay)->watch("Tank/ExtraGuns/MG1.active"), false) << "only the bought gun is mounted";

  // Every strike takes the gun's 60 hit points, and the barrel points at the target.
  auto fighting = Play(engagedAt + 0.6, kPlay, {health + "healthAmount", health + "maxHealth", first + ".position"});
  ASSERT_EQ(fighting->watch(kGun + "shootingTarget"), first);
  double max = fighting->watch(health + "maxHealth");
  double hits = (1 - fighting->watch(health + "healthAmount").get<double>()) * max / kGunDamage;
  EXPECT_GE(hits, 1);
  EXPECT_NEAR(hits, std::round(hits), 1e-3);
  auto target = fighting->watch(first + ".position"), gun = fighting->watch("Tank/ExtraGuns/MG0.position");
  double yaw = std::atan2(target[0].get<double>() - gun[0].get<double>(), target[2].get<double>() - gun[2].get<double>());
  double barrelYaw = fighting->watch("Tank/ExtraGuns/MG0/Pivot.rotation")[1].get<double>();
  EXPECT_NEAR(std::remainder(barrelYaw - yaw * 180 / M_PI, 360.0), 0, 5);

  // It dies of the gun's bullets; the gun lets it go and takes the next enemy that comes in,
  // all with the same 24 bullets.
  std::unique_ptr<GameRun> next;
  for (double t = engagedAt + 0.5; t < 20; t += 0.5) {
    next = Play(t, kPlay, {health + "isDead"});
    if (next->watch(health + "isDead") == true && next->watch(kGun + "shootingTarget") != first) break;
  }
  EXPECT_EQ(next->watch(health + "isDead"), true);
  std::string second = next->watch(kGun + "shootingTarget");
  EXPECT_NE(second, first);
  EXPECT_EQ(next->watch(kRing + "bullets").size(), 24u);
}

// 0.15 s at 60 frames per second: 9 frames, or 10 when the frame times sum a hair short.
TEST(ExtraGunsPlay, TheMachineGunFiresEveryNineOrTenFrames) {
  std::vector<int> shots;
  int last = Play(2.0, kPlay)->watch(kRing + "bulletIndex");
  for (int frame = 1; frame <= 40; ++frame) {
    int now = Play(2.0 + frame / 60.0, kPlay)->watch(kRing + "bulletIndex");
    if (now != last) shots.push_back(frame);
    last = now;
  }
  ASSERT_GE(shots.size(), 3u);
  for (size_t i = 1; i < shots.size(); ++i) {
    int gap = shots[i] - shots[i - 1];
    EXPECT_TRUE(gap == 9 || gap == 10) << "gap " << gap;
  }
}

TEST(ExtraGunsPlay, TheGunsHoldFireInTheMenuAndAfterTheLevelIsLost) {
  // In the menu the sensor may hand the gun an enemy standing nearby, but the gun holds its fire.
  auto menu = Play(4.0, "");
  EXPECT_EQ(menu->watch(kRing + "bulletIndex"), 0);
  if (menu->watch(kGun + "engaged") == true) {
    std::string target = menu->watch(kGun + "shootingTarget");
    EXPECT_EQ(Play(4.0, "", {target + ":HealthControllerEnemy.healthAmount"})
                  ->watch(target + ":HealthControllerEnemy.healthAmount"), 1.0);
  }

  const char* lost = "0.2 call GameManager.PlayBtn\n2.5 call HealthControllerPlayer.DebugDamage 1000\n";
  auto ended = Play(2.6, lost), after = Play(5.0, lost);
  EXPECT_EQ(ended->watch("GameManager.mainGameIsRunning"), false);
  EXPECT_GT(ended->watch(kRing + "bulletIndex").get<int>(), 0) << "it was firing before the loss";
  EXPECT_EQ(after->watch(kRing + "bulletIndex"), ended->watch(kRing + "bulletIndex"));
  // The barrel holds its pose on the tank (which itself only settles a hair after its death).
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(after->watch("Tank/ExtraGuns/MG0/Pivot.rotation")[size_t(axis)].get<double>(),
                ended->watch("Tank/ExtraGuns/MG0/Pivot.rotation")[size_t(axis)].get<double>(), 0.05);
}

}  // namespace extra_guns_play_test
}  // namespace tl::e2e
