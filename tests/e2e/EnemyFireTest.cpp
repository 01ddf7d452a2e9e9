// The enemies fight back, played headless through the harness on the real game scene: the drill
// range holds the roster back and puts a soldier at a known place ahead of the tank's start
// (Place0 40 ahead, Place1 25, Place2 80, Place3 28, Place4 60, Place5 12), or raises a concrete
// block there. The tank has 1000 hit points; a rifle bullet takes 5, a rocket's blast 45 for each
// of the tank's two colliders it touches (hull and turret).
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace enemy_fire_test {

const std::string kDrill = "0.2 call GameManager.PlayBtn\n0.3 call DebugSpawner.HoldRoster\n";
const std::string kRifleman = "#RiflemanControllerEnemy:RiflemanControllerEnemy.";
const std::string kRifleBullets = "Pools/RifleBullets:BulletManagerEnemy.bulletIndex";
const std::string kTankHealth = "HealthControllerPlayer.healthAmount";

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
  double x = double(a[0]) - double(b[0]), z = double(a[2]) - double(b[2]);
  return std::sqrt(x * x + z * z);
}

TEST(EnemyFire, ARiflemanRunsInStopsInsideItsBandAndEachBulletCostsTheTank5) {
  GameRun run("rifleman");
  run.Veteran().Input(kDrill + "0.4 call DebugSpawner.SpawnRifleman 0\n");
  run.Watch(kRifleman + "shootingStarted").Watch(kRifleman + "gettingCloser").Watch("#RiflemanControllerEnemy.position")
      .Watch("#TankController.position").Watch(kRifleBullets).Watch(kTankHealth);
  run.Play(8.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch(kRifleman + "shootingStarted"), true);
  EXPECT_EQ(run.watch(kRifleman + "gettingCloser"), false);
  double d = Distance(run.watch("#RiflemanControllerEnemy.position"), run.watch("#TankController.position"));
  EXPECT_LT(d, 30.0) << "it ran from 40 until closer than 30";
  EXPECT_GT(d, 29.5) << "and then stood";
  int shots = run.watch(kRifleBullets);
  EXPECT_GE(shots, 2);
  EXPECT_NEAR(1.0 - double(run.watch(kTankHealth)), 0.005 * shots, 1e-5) << "5 / 1000 for every bullet that landed";
}

TEST(EnemyFire, WithAWallBetweenARiflemanAimsButNeverFires) {
  GameRun run("wall");
  run.Veteran().Input(kDrill + "0.35 call DebugSpawner.RaiseCover 5\n0.4 call DebugSpawner.SpawnRifleman 1\n");
  run.Watch(kRifleman + "shootingStarted").Watch(kRifleman + "shootDelta").Watch(kRifleBullets).Watch(kTankHealth);
  run.Play(8.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch(kRifleman + "shootingStarted"), true);
  EXPECT_EQ(run.watch(kRifleBullets), 0);
  EXPECT_EQ(run.watch(kRifleman + "shootDelta"), 0.0) << "the timer does not run without sight";
  EXPECT_EQ(run.watch(kTankHealth), 1.0);
}

// The block stands 60 ahead of the tank, square across the path of a rifleman starting 80 ahead.
TEST(EnemyFire, APropInARiflemansPathIsSteeredRoundAndItArrives) {
  GameRun passing("prop-passing"), arrived("prop-arrived");
  for (GameRun* r : {&passing, &arrived}) {
    r->Veteran().Input(kDrill + "0.35 call DebugSpawner.RaiseCover 4\n0.4 call DebugSpawner.SpawnRifleman 2\n");
    r->Watch("#RiflemanControllerEnemy.position").Watch(kRifleman + "shootingStarted").Watch("#TankController.position")
        .Watch("Game/Drill/Cover.position");
  }
  passing.Play(5.8);  // about when it comes level with the block
  arrived.Play(16.0);
  ASSERT_EQ(passing.exitCode(), 0) << passing.Output();
  ASSERT_EQ(arrived.exitCode(), 0) << arrived.Output();
  auto at = passing.watch("#RiflemanControllerEnemy.position");
  auto block = passing.watch("Game/Drill/Cover.position");
  ASSERT_LT(std::abs(double(at[2]) - double(block[2])), 1.0) << "the moment it passes the block";
  EXPECT_GT(std::abs(double(at[0]) - double(block[0])), 3.2) << "beside the 6-wide block, not through it";
  EXPECT_EQ(arrived.watch(kRifleman + "shootingStarted"), true);
  EXPECT_LT(Distance(arrived.watch("#RiflemanControllerEnemy.position"), arrived.watch("#TankController.position")),
            30.0);
}

// A rocket itself carries nothing; its blast hurts once per window through the tank's one body.
TEST(EnemyFire, ARocketCostsTheTankOnlyItsBlastOncePerCollider) {
  GameRun run("rocket");
  run.Veteran().Input(kDrill + "0.4 call DebugSpawner.SpawnRocketman 1\n");
  run.Watch("Pools/Rockets:BulletManagerEnemy.bulletIndex").Watch(kTankHealth)
      .Watch("Pools/RocketBlasts/RocketBlast0:AreaDamagerEnemy.howManyDamaged")
      .Watch("Pools/RocketBlasts/RocketBlast0.active").Watch("#RocketmanControllerEnemy:RocketmanControllerEnemy.damage");
  run.Play(3.0);  // the first rocket has landed, the second is 4 seconds off
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("Pools/Rockets:BulletManagerEnemy.bulletIndex"), 1);
  EXPECT_EQ(run.watch("Pools/RocketBlasts/RocketBlast0.active"), true);
  EXPECT_EQ(run.watch("Pools/RocketBlasts/RocketBlast0:AreaDamagerEnemy.howManyDamaged"), 2) << "hull and turret";
  EXPECT_NEAR(double(run.watch(kTankHealth)), 1.0 - 0.09, 1e-6);
}

TEST(EnemyFire, ATowerGunnerWakesOnlyWhenTheTankEntersItsSensorAndNeverHurts) {
  const std::string g = "World/Towers/Tower0/Gunner:TowermanControllerEnemy.";
  GameRun parked("tower-parked"), driven("tower-driven");
  parked.Veteran().Input(kDrill);
  driven.Veteran().Input(kDrill + "1.0 key w down\n2.0 key w up\n");  // past the tower by the start
  for (GameRun* r : {&parked, &driven})
    r->Watch(g + "soldierIsNear").Watch(g + "shootDelta").Watch(g + "targetDir").Watch(kTankHealth)
        .Watch("World/Towers/Tower0/Sensor:SphereCollider.enabled");
  parked.Play(6.0);
  driven.Play(6.0);
  ASSERT_EQ(parked.exitCode(), 0) << parked.Output();
  ASSERT_EQ(driven.exitCode(), 0) << driven.Output();
  EXPECT_EQ(parked.watch(g + "soldierIsNear"), false) << "the start is within its range but outside its sensor";
  EXPECT_EQ(parked.watch(g + "shootDelta"), 0.0);
  EXPECT_EQ(driven.watch(g + "soldierIsNear"), true);
  EXPECT_EQ(driven.watch("World/Towers/Tower0/Sensor:SphereCollider.enabled"), false);
  EXPECT_GT(double(driven.watch(g + "shootDelta")), 0.0) << "it has fired (its countdown restarted)";
  EXPECT_NE(driven.watch(g + "targetDir"), nlohmann::json::array({0.0, 0.0, 0.0})) << "and tracked the tank";
  EXPECT_EQ(driven.watch(kTankHealth), 1.0) << "its shots are sound only";
}

// The laser sights of the five tower gunners, with the tank driven past the first tower: the one
// aiming ends on the tank, the idle ones on the ground below their towers. None runs on level or
// upwards across the sky.
TEST(EnemyFire, TowerGunnersLasersEndOnTheTankTheyAimAtOrOnTheGroundBelowThem) {
  auto sight = [](int tower) {
    return "World/Towers/Tower" + std::to_string(tower) + "/Gunner/Body/Pelvis/Torso/Gun/Muzzle/LaserSight";
  };
  GameRun run("tower-lasers");
  run.Veteran().Input(kDrill + "1.0 key w down\n2.0 key w up\n");  // past the first tower by the start
  for (int tower = 0; tower < 5; ++tower) run.Watch(sight(tower) + ".position").Watch(sight(tower) + "/LaserHead.position");
  run.Watch("#TankController.position").Watch("World/Towers/Tower0/Gunner:TowermanControllerEnemy.soldierIsNear");
  run.Play(6.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  ASSERT_EQ(run.watch("World/Towers/Tower0/Gunner:TowermanControllerEnemy.soldierIsNear"), true);
  auto length = [](const nlohmann::json& a, const nlohmann::json& b) {
    double x = double(a[0]) - double(b[0]), y = double(a[1]) - double(b[1]), z = double(a[2]) - double(b[2]);
    return std::sqrt(x * x + y * y + z * z);
  };
  const auto& tank = run.watch("#TankController.position");
  EXPECT_LT(length(run.watch(sight(0) + "/LaserHead.position"), tank), 2.5) << "the aiming gunner's beam meets the tank";
  for (int tower = 1; tower < 5; ++tower) {
    SCOPED_TRACE("tower " + std::to_string(tower));
    const auto& from = run.watch(sight(tower) + ".position");
    const auto& to = run.watch(sight(tower) + "/LaserHead.position");
    EXPECT_LT(length(from, to), 45.01) << "no longer than the sight reaches";
    EXPECT_LT(double(to[1]), 0.5) << "an idle gunner's beam ends on the ground below him";
  }
}

// A rifleman 25 ahead with the block just behind him: the shell bursts on him or the block.
// His first shot comes before the bullet ring has filled (skipped), his second at 2.9 s; rifle
// bullets take 0.3 s to fly 25 units, the shell fired at 2.85 s under 0.2 s.
TEST(EnemyFire, ASoldierKilledByTheMainGunGoesLimpAndFallsSilentWhileItsBulletLands) {
  GameRun atDeath("killed-at-death"), after("killed-after");
  for (GameRun* r : {&atDeath, &after}) {
    r->Veteran().Input(kDrill + "0.35 call DebugSpawner.RaiseCover 3\n0.4 call DebugSpawner.SpawnRifleman 1\n"
                                "2.85 click Game/HUD/ShootBtn\n");
    r->Watch("#RiflemanControllerEnemy:HealthControllerEnemy.isDead").Watch(kRifleman + "triggerDeath")
        .Watch("Rifleman/Body/Pelvis:PhysicsBody.isKinematic").Watch("Rifleman:CapsuleCollider.enabled")
        .Watch(kRifleBullets).Watch(kTankHealth).Watch("Rifleman.tag");
  }
  atDeath.Play(3.05);
  after.Play(5.0);
  ASSERT_EQ(atDeath.exitCode(), 0) << atDeath.Output();
  ASSERT_EQ(after.exitCode(), 0) << after.Output();
  EXPECT_EQ(atDeath.watch("#RiflemanControllerEnemy:HealthControllerEnemy.isDead"), true);
  EXPECT_EQ(atDeath.watch(kRifleBullets), 1);
  EXPECT_EQ(atDeath.watch(kTankHealth), 1.0) << "his bullet is still in flight at his death";
  EXPECT_EQ(after.watch(kRifleman + "triggerDeath"), true);
  EXPECT_EQ(after.watch("Rifleman/Body/Pelvis:PhysicsBody.isKinematic"), false) << "the body has gone limp";
  EXPECT_EQ(after.watch("Rifleman:CapsuleCollider.enabled"), false);
  EXPECT_EQ(after.watch("Rifleman.tag"), "Untagged");
  EXPECT_EQ(after.watch(kRifleBullets), 1) << "no shot after his death";
  EXPECT_NEAR(double(after.watch(kTankHealth)), 0.995, 1e-6) << "the bullet in flight still landed";
}

// Level 3 sends three infantry (one with rockets), a car and an anti-tank gun; the tank drives
// out into the field and never fires. Enemy fire alone wins: the loss panel and the loss reward.
TEST(EnemyFire, ALevelIsLostInPlayThroughEnemyFireAlone) {
  GameRun run("lost");
  run.Veteran({{"currentLevel", 3}}).Input("0.2 call GameManager.PlayBtn\n1.0 key w down\n3.5 key w up\n");
  run.Watch("Panels/LosePanel.active").Watch("HealthControllerPlayer.isDead").Watch("GameManager.coinCount")
      .Watch("Pools/RifleBullets:BulletManagerEnemy.bulletIndex");
  run.Play(120.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("HealthControllerPlayer.isDead"), true);
  EXPECT_EQ(run.watch("Panels/LosePanel.active"), true);
  EXPECT_EQ(run.watch("GameManager.coinCount"), 150 - 300) << "level 3's reward less 300";
  EXPECT_EQ(run.Settings()["coinCount"], -150);
  int failures = 0;
  for (auto& l : run.Analytics()) failures += l.value("event", "") == "level_failed";
  EXPECT_EQ(failures, 1);
}

}  // namespace enemy_fire_test
}  // namespace tl::e2e
