// The main gun, the shop and the tank's death, played headless through the harness by a scripted
// player on the real game scene.
#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace combat_test {

// The first-run tutorial end to end: drive into the zone, switch to the gunner's view, turn the
// turret onto the anti-tank gun until the sensor hands over to the fire button, and fire. The
// target has 1000 hit points and the blast of a level-1 shell deals 1000.
const char* kTutorialShot =
    "0.2 click MenuCanvas/PlayBtn\n"
    "1.2 down 300 250\n"
    "1.25 move 300 400\n"
    "2.6 up\n"
    "4.0 click Game/HUD/BottomPanel/ViewBtn\n"
    "4.5 down 300 250\n"
    "4.55 move 450 250\n"
    "9.0 up\n"
    "9.5 click Game/HUD/ShootBtn\n";

TEST(Combat, TheTutorialShotKillsItsTarget) {
  GameRun run("tutorial-shot");
  run.Input(kTutorialShot);
  const std::string target = "TutorialStuff/AntitankTut:HealthControllerEnemy.";
  run.Watch(target + "isDead").Watch(target + "maxHealth").Watch("TutorialStuff/AntitankTut.tag")
      .Watch("TutorialUI/Hint3.active").Watch("TutorialUI/Hint4.active").Watch("EnemySpawner.starCount");
  run.Play(11.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch(target + "maxHealth"), 1000.0);
  EXPECT_EQ(run.watch(target + "isDead"), true);
  EXPECT_EQ(run.watch("TutorialStuff/AntitankTut.tag"), "Untagged");
  EXPECT_EQ(run.watch("TutorialUI/Hint3.active"), false);
  EXPECT_EQ(run.watch("TutorialUI/Hint4.active"), true);
}

struct ReloadCase {
  double seconds;
  bool ready;
};

class CombatReload : public ::testing::TestWithParam<ReloadCase> {};

// A shot at 1.0 s: the reload takes 1 / 0.3 seconds, so the fire button is ready again near 4.34 s.
TEST_P(CombatReload, TheFireButtonIsBackAfterTheReload) {
  GameRun run("reload");
  run.Veteran().Input("0.2 call GameManager.PlayBtn\n1.0 click Game/HUD/ShootBtn\n");
  run.Watch("Game/HUD/ShootBtn:Button.interactable").Watch("Game/HUD/ShootBtn/ReloadCover:Image.fillAmount");
  run.Play(GetParam().seconds);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("Game/HUD/ShootBtn:Button.interactable"), GetParam().ready);
  double fill = run.watch("Game/HUD/ShootBtn/ReloadCover:Image.fillAmount");
  if (GetParam().ready) EXPECT_EQ(fill, 0.0);
  else EXPECT_GT(fill, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Times, CombatReload,
                         ::testing::Values(ReloadCase{2.0, false}, ReloadCase{4.2, false}, ReloadCase{4.5, true}));

TEST(Combat, AStoredDamageLevelOfThreeMakesEachBlastDeal1200) {
  GameRun run("damage");
  run.Veteran({{"damageLevel", 3}}).Input("0.2 call GameManager.PlayBtn\n0.5 click Game/HUD/ShootBtn\n");
  run.Watch("Pools/FarExplosions/Explosion0:AreaDamager.damage").Watch("Pools/FarExplosions/Explosion0.active")
      .Watch("Pools/NearExplosions/Explosion0:AreaDamager.damage");
  run.Play(3.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  // The shell flies along the hull's heading until it strikes the far wall, well past 25 units.
  EXPECT_EQ(run.watch("Pools/FarExplosions/Explosion0.active"), true);
  EXPECT_EQ(run.watch("Pools/FarExplosions/Explosion0:AreaDamager.damage"), 1200.0);
  EXPECT_EQ(run.watch("Pools/NearExplosions/Explosion0:AreaDamager.damage"), 1000.0);  // never shown yet
}

TEST(Combat, BuyingAnUpgradeWithExactlyItsPriceLeavesNoCoins) {
  GameRun run("shop");
  run.Veteran({{"coinCount", 100}}).Input("0.3 click MenuCanvas/Shop/RowDamage/Buy\n0.6 click MenuCanvas/Shop/RowDamage/Buy\n");
  run.Watch("GameManager.coinCount").Watch("GameManager.damageLevel")
      .Watch("MenuCanvas/Shop/RowDamage/Buy/Price:Text.text").Watch("MenuCanvas/Shop/RowDamage/Dot1.active");
  run.Play(1.0);
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("GameManager.coinCount"), 0);  // the second press could not pay 200
  EXPECT_EQ(run.watch("GameManager.damageLevel"), 2);
  EXPECT_EQ(run.watch("MenuCanvas/Shop/RowDamage/Buy/Price:Text.text"), "200");
  EXPECT_EQ(run.watch("MenuCanvas/Shop/RowDamage/Dot1.active"), true);
  auto saved = run.Settings();
  EXPECT_EQ(saved["coinCount"], 0);
  EXPECT_EQ(saved["damageLevel"], 2);
}

TEST(Combat, ATankTaking1000DamageDiesAndTheLossFollows) {
  GameRun early("death-early"), late("death-late");
  for (GameRun* r : {&early, &late}) {
    r->Veteran().Input("0.2 call GameManager.PlayBtn\n1.0 call HealthControllerPlayer.DebugDamage 1000\n");
    r->Watch("HealthControllerPlayer.isDead").Watch("Panels/LosePanel.active").Watch("#TankController.tag")
        .Watch("TankController.triggerDeath").Watch("Game/HUD/TankHealthbar.active");
  }
  early.Play(2.9);
  late.Play(3.2);
  ASSERT_EQ(early.exitCode(), 0) << early.Output();
  ASSERT_EQ(late.exitCode(), 0) << late.Output();
  EXPECT_EQ(early.watch("HealthControllerPlayer.isDead"), true);
  EXPECT_EQ(early.watch("TankController.triggerDeath"), true);
  EXPECT_EQ(early.watch("#TankController.tag"), "Untagged");
  EXPECT_EQ(early.watch("Game/HUD/TankHealthbar.active"), false);
  EXPECT_EQ(early.watch("Panels/LosePanel.active"), false);
  EXPECT_EQ(late.watch("Panels/LosePanel.active"), true);
  int failures = 0;
  for (auto& l : late.Analytics()) failures += l.value("event", "") == "level_failed";
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(late.Settings()["coinCount"], -200);
}

}  // namespace combat_test
}  // namespace tl::e2e
