// The shop's extra guns on the real game scene, played headless. On level 1 with seed 3 the first
// enemy sent is a carrier-jeep that stops well inside the machine gun's reach, the second a
// soldier on the other side.
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace {

const std::string kGun = "Tank/ExtraGuns/MG0:MachineGunController.";
const std::string kRing = "Pools/MachineGunBullets:BulletManagerPlayer.";

std::unique_ptr<GameRun> Play(double seconds, const std::string& script, std::map<std::string, int> saved = {}) {
  auto run = std::make_unique<GameRun>("extra-guns");
  saved.emplace("tankGun0", 1);  // the left machine gun, bought
  run->Veteran(saved).Input(script);
  for (std::string w : {kGun + "engaged", kGun + "shootingTarget", kRing + "bulletIndex", kRing + "bullets",
                        std::string("Jeep:HealthControllerEnemy.healthAmount"), std::string("Jeep:HealthControllerEnemy.isDead"),
                        std::string("Jeep.position"), std::string("Soldier:HealthControllerEnemy.isDead"),
                        std::string("Tank/ExtraGuns/MG0/Pivot.rotation"), std::string("Tank/ExtraGuns/MG0.position"),
                        std::string("Tank/ExtraGuns/MG1.active"), std::string("GameManager.mainGameIsRunning")})
    run->Watch(w);
  run->Play(seconds);
  EXPECT_EQ(run->exitCode(), 0) << run->Output();
  return run;
}

const char* kPlay = "0.2 call GameManager.PlayBtn\n";

TEST(ExtraGunsPlay, ABoughtMachineGunKillsTheFirstEnemyWithPooledBulletsThenTurnsToTheNext) {
  auto engaged = Play(1.5, kPlay);
  EXPECT_EQ(engaged->watch(kGun + "engaged"), true);
  EXPECT_EQ(engaged->watch(kGun + "shootingTarget"), "Jeep");
  EXPECT_EQ(engaged->watch("Tank/ExtraGuns/MG1.active"), false) << "only the bought gun is mounted";

  // Mid-fight: every strike took the gun's 60 of the jeep's 1500, and the barrel points at it.
  auto fighting = Play(4.0, kPlay);
  double health = fighting->watch("Jeep:HealthControllerEnemy.healthAmount");
  double hits = (1 - health) * 1500 / 60;
  EXPECT_GT(hits, 5);
  EXPECT_NEAR(hits, std::round(hits), 1e-3);
  auto jeep = fighting->watch("Jeep.position"), gun = fighting->watch("Tank/ExtraGuns/MG0.position");
  double yaw = std::atan2(jeep[0].get<double>() - gun[0].get<double>(), jeep[2].get<double>() - gun[2].get<double>());
  double barrelYaw = fighting->watch("Tank/ExtraGuns/MG0/Pivot.rotation")[1].get<double>();
  EXPECT_NEAR(std::remainder(barrelYaw - yaw * 180 / M_PI, 360.0), 0, 5);

  // The jeep dies; the gun lets it go and takes the soldier sent next, and kills it too, all with
  // the same 24 bullets.
  auto next = Play(8.0, kPlay);
  EXPECT_EQ(next->watch("Jeep:HealthControllerEnemy.isDead"), true);
  EXPECT_EQ(next->watch(kGun + "shootingTarget"), "Soldier");
  EXPECT_EQ(next->watch("Soldier:HealthControllerEnemy.isDead"), true);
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
  auto menu = Play(4.0, "");
  EXPECT_EQ(menu->watch(kRing + "bulletIndex"), 0);
  EXPECT_EQ(menu->watch(kGun + "engaged"), false);

  const char* lost = "0.2 call GameManager.PlayBtn\n2.5 call HealthControllerPlayer.DebugDamage 1000\n";
  auto ended = Play(2.6, lost), after = Play(5.0, lost);
  EXPECT_EQ(ended->watch("GameManager.mainGameIsRunning"), false);
  EXPECT_EQ(after->watch(kRing + "bulletIndex"), ended->watch(kRing + "bulletIndex"));
  EXPECT_GT(after->watch(kRing + "bulletIndex").get<int>(), 0) << "it was firing before the loss";
  EXPECT_EQ(after->watch("Jeep:HealthControllerEnemy.healthAmount"),
            ended->watch("Jeep:HealthControllerEnemy.healthAmount"));
  // The barrel holds its pose on the tank (which itself only settles a hair after its death).
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(after->watch("Tank/ExtraGuns/MG0/Pivot.rotation")[size_t(axis)].get<double>(),
                ended->watch("Tank/ExtraGuns/MG0/Pivot.rotation")[size_t(axis)].get<double>(), 0.05);
}

}  // namespace
}  // namespace tl::e2e
