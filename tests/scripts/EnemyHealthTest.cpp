// Enemy health: blows take a fraction of a level-raised maximum, death runs its sequence once,
// and blows that come at the wrong time change nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "scripts/EnemySpawner.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/RagdollManager.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace enemy_health_test {

// One enemy in a level of five with a spawner that counts kills, a health bar, a marker and a
// one-limb ragdoll.
struct EnemyScene {
  // Owns the world that every pointer below leads into, so the pointers are good for as long as
  // this struct lives.
  CombatScene s;
  GameManager* gm = nullptr;
  EnemySpawner* spawner = nullptr;
  SceneObject* enemy = nullptr;
  HealthControllerEnemy* health = nullptr;
  Image* bar = nullptr;
  SceneObject* canvas = nullptr;
  SceneObject* dot = nullptr;
  PhysicsBody* pelvis = nullptr;
  SceneObject* killer = nullptr;

  // The defaults make the sums easy: at level 1 no bonus is added, so a blow of 100 takes a tenth.
  // The level and the authored maximum must be given here, because the frames at the end already
  // run the start-up that uses them.
  explicit EnemyScene(int level = 1, bool running = true, float maxHealth = 1000) {
    gm = &s.Manager(level, running);
    gm->enemy1InLevel = {5};
    spawner = &s.Object("Spawner").AddComponent<EnemySpawner>();
    enemy = &s.Target("Enemy", {0, 0, 0}, "Enemy");
    canvas = &s.Object("Bar", {0, 2, 0}, &enemy->transform());
    bar = &canvas->AddComponent<Image>();
    dot = &s.Object("Dot", {0, 3, 0}, &enemy->transform());
    SceneObject& rig = s.Object("Rig", {0, 0, 0}, &enemy->transform());
    SceneObject& pelvisObj = s.Object("Pelvis", {0, 1, 0}, &rig.transform());
    pelvis = &pelvisObj.AddComponent<PhysicsBody>();
    // Gravity during the measured step would pull the upward speed below the 10 that the throw
    // tests expect within 0.05.
    pelvis->useGravity = false;
    pelvisObj.AddComponent<BoxCollider>().size = Vec3(0.3f);
    auto& ragdoll = rig.AddComponent<RagdollManager>();
    ragdoll.noAnimator = true;
    ragdoll.attackerPower = 10;
    ragdoll.pelvisRb = pelvis;
    health = &enemy->AddComponent<HealthControllerEnemy>();
    health->maxHealth = maxHealth;  // as authored: the level bonus is added before the first frame
    health->healthLine = bar;
    health->healthCanvas = canvas;
    health->dot = dot;
    health->ragdollManager = &ragdoll;
    killer = &s.Object("Killer", {-5, 0, 0});
    killer->transform().SetRotation(math::Euler({0, 90, 0}));  // facing the enemy from the west
    s.Frames(5);
  }
  void Blow(float damage, bool explosion = true) { health->ReduceHealth(damage, killer->transform(), explosion); }
  // Checks every visible trace of death at once, so a sequence that ran halfway fails here as well
  // as in DiedAtTheHandsOf. A kinematic pelvis means that the ragdoll has not been released.
  bool Alive() const {
    return !health->isDead && enemy->CompareTag("Enemy") && canvas->activeSelf() && dot->activeSelf() &&
           pelvis->isKinematic && health->attacker == nullptr;
  }
  // The attacker is compared by address, so a second object at the same place would not pass for
  // the killer.
  bool DiedAtTheHandsOf(SceneObject& by) const {
    return health->isDead && enemy->CompareTag("Untagged") && !canvas->activeSelf() && !dot->activeSelf() &&
           !pelvis->isKinematic && health->attacker == &by.transform();
  }
};

struct BlowCase {
  const char* name;
  int level;
  float maxHealth;
  std::vector<float> blows;
  float health;  // the fraction left
  bool dead;
};

class EnemyBlows : public ::testing::TestWithParam<BlowCase> {};

// Each level above the first adds 50 to the authored maximum, and a blow takes damage divided by
// that sum. At level 2 a blow of 1000 against 1050 leaves 1 - 1000/1050, about 0.048, so the enemy
// lives.
TEST_P(EnemyBlows, TakeTheirShareOfTheLevelRaisedMaximum) {
  const BlowCase& c = GetParam();
  EnemyScene e(c.level, true, c.maxHealth);
  for (float b : c.blows) {
    e.Blow(b);
    // The bar is compared while the enemy lives; what the killing blow leaves on it is not fixed
    // by this test.
    if (!e.health->isDead) {
      EXPECT_FLOAT_EQ(e.bar->fillAmount, e.health->healthAmount) << "the bar shows every blow";
    }
  }
  // The tolerance must stay well below the smallest remainder in the table, 1/1450 or about
  // 0.0007, or that case could not be told from zero.
  EXPECT_NEAR(e.health->CurrentHealth(), c.health, 1e-4f);
  EXPECT_EQ(e.health->isDead, c.dead);
  EXPECT_EQ(e.spawner->starCount, c.dead ? 1 : 0);
  EXPECT_TRUE(c.dead ? e.DiedAtTheHandsOf(*e.killer) : e.Alive());
}

// Level 10 gives 1000 + 9 * 50 = 1450, and level 3 raises 2000 to 2100, which two blows of 1050
// use up exactly. The overkill case, 1 - 500/400 = -0.25, fixes that health is not clamped at
// zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnemyBlows,
    ::testing::Values(BlowCase{"FullBlowKillsAtLevelOne", 1, 1000, {1000}, 0.f, true},
                      BlowCase{"SameBlowFallsShortAtLevelTwo", 2, 1000, {1000}, 1.f - 1000.f / 1050.f, false},
                      BlowCase{"HalfBlowLeavesHalf", 1, 1000, {500}, 0.5f, false},
                      BlowCase{"SecondHalfBlowKills", 1, 1000, {500, 500}, 0.f, true},
                      BlowCase{"LevelTenAddsFourHundredFifty", 10, 1000, {1449}, 1.f / 1450.f, false},
                      BlowCase{"OverkillGoesBelowZero", 1, 400, {500}, -0.25f, true},
                      BlowCase{"ToughEnemyTakesMore", 3, 2000, {1050, 1050}, 0.f, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyHealth, KillingBlowRunsTheDeathSequence) {
  EnemyScene e;
  e.Blow(400);
  ASSERT_TRUE(e.Alive());
  e.Blow(600);
  EXPECT_TRUE(e.DiedAtTheHandsOf(*e.killer));
  EXPECT_EQ(e.spawner->starCount, 1);
  // A frame as long as one fixed step gives the physics time to apply the throw before the
  // velocity is read.
  e.s.scene().Frame(e.s.scene().time.fixedDeltaTime);
  Vec3 v = e.pelvis->velocity();
  EXPECT_NEAR(v.x, 10.f, 0.05f) << "thrown away from the blast, east";
  EXPECT_NEAR(v.y, 10.f, 0.05f) << "and upwards, as an explosion throws";
}

TEST(EnemyHealth, BlowsAtTheWrongTimeChangeNothing) {
  {
    SCOPED_TRACE("not in play");
    EnemyScene e(1, /*running=*/false);
    // A known value set by hand: had the blow been taken, the bar would have shown 1 - 2000/1000 =
    // -1 instead.
    e.bar->fillAmount = 1;
    e.Blow(2000);
    EXPECT_FLOAT_EQ(e.health->CurrentHealth(), 1.f);
    EXPECT_FLOAT_EQ(e.bar->fillAmount, 1.f) << "not even the bar";
    EXPECT_TRUE(e.Alive());
    EXPECT_EQ(e.spawner->starCount, 0);
  }
  {
    SCOPED_TRACE("after death");
    EnemyScene e;
    e.Blow(1200);
    ASSERT_TRUE(e.health->isDead);
    float left = e.health->CurrentHealth();
    // Differs both from the health left, 1 - 1200/1000 = -0.2, and from the -0.7 that another 500
    // would give, so a write to the bar by the late blow would show.
    e.bar->fillAmount = 0.25f;
    SceneObject& other = e.s.Object("SecondShooter", {9, 9, 9});
    e.health->ReduceHealth(500, other.transform(), false);
    EXPECT_FLOAT_EQ(e.health->CurrentHealth(), left);
    EXPECT_FLOAT_EQ(e.bar->fillAmount, 0.25f);
    EXPECT_EQ(e.health->attacker, &e.killer->transform()) << "the first killer stays the attacker";
    EXPECT_EQ(e.spawner->starCount, 1) << "the kill is counted once";
  }
}

// A ram goes through Hit, which looks at the hittable flag and not at the remaining health.
TEST(EnemyHealth, RammingKillsOnlyHittableEnemies) {
  {
    SCOPED_TRACE("not hittable");
    EnemyScene e;
    SceneObject& tank = e.s.Object("Tank", {0, 0, -4});
    e.health->Hit(tank.transform());
    EXPECT_TRUE(e.Alive());
    EXPECT_FLOAT_EQ(e.health->CurrentHealth(), 1.f);
  }
  {
    SCOPED_TRACE("hittable, whatever its health");
    EnemyScene e;
    e.health->hittable = true;
    // Leaves the enemy alive at 0.7, so the death that follows must come from the ram.
    e.Blow(300);
    // The height matters: a throw along the line from the tank to the pelvis would point
    // downwards. The expected equal parts north and up follow from the tank's facing instead.
    SceneObject& tank = e.s.Object("Tank", {0, 5, -4});  // south of the enemy, facing north
    e.health->Hit(tank.transform());
    EXPECT_TRUE(e.DiedAtTheHandsOf(tank));
    EXPECT_FLOAT_EQ(e.health->CurrentHealth(), 0.7f) << "a ram leaves the health as it was";
    EXPECT_EQ(e.spawner->starCount, 1);
    e.s.scene().Frame(e.s.scene().time.fixedDeltaTime);
    Vec3 v = e.pelvis->velocity();
    EXPECT_NEAR(v.z, 10.f, 0.05f) << "thrown away from the tank";
    EXPECT_NEAR(v.y, 10.f, 0.05f) << "a ram throws like an explosion";
  }
}

// The whole death sequence must still run with killCount off; just the spawner's count stays. The
// blow is also the one killing blow here that is not an explosion.
TEST(EnemyHealth, UncountedEnemyDiesWithoutCountingTheKill) {
  EnemyScene e;
  e.health->killCount = false;
  e.Blow(1000, /*explosion=*/false);
  EXPECT_TRUE(e.DiedAtTheHandsOf(*e.killer));
  EXPECT_EQ(e.spawner->starCount, 0);
}

// The count is set by hand to one short of the level's five, so a single real kill reaches the
// total and must stop play through the game manager.
TEST(EnemyHealth, TheLastCountedKillWinsTheLevel) {
  EnemyScene e;
  e.spawner->starCount = 4;  // four of the five already down
  e.Blow(1000);
  EXPECT_EQ(e.spawner->starCount, 5);
  EXPECT_FALSE(e.gm->mainGameIsRunning);
}

// With the flag off, health still falls by half with each blow and the second one kills, while the
// fill, the visibility and the rotation of the bar stay put. DiedAtTheHandsOf cannot be used,
// since it demands a hidden canvas.
TEST(EnemyHealth, WithoutABarNothingOfTheBarIsTouched) {
  EnemyScene e;
  e.health->hasHealthCanvas = false;
  Quat facing = e.canvas->transform().rotation();
  e.Blow(500);
  EXPECT_FLOAT_EQ(e.bar->fillAmount, 1.f);
  e.Blow(500);
  EXPECT_TRUE(e.health->isDead);
  EXPECT_TRUE(e.canvas->activeSelf());
  EXPECT_EQ(e.canvas->transform().rotation(), facing);
}

TEST(EnemyHealth, TheBarFacesTheCamera) {
  EnemyScene e;
  // At the canvas's own height of 2, so the direction to the camera is level and its forward must
  // be exactly (1, 0, 0).
  SceneObject& camObj = e.s.Object("Camera", {10, 2, 0});
  e.health->gameCamera = &camObj.AddComponent<Camera>();
  e.s.Frame();
  Vec3 f = e.canvas->transform().forward();
  EXPECT_NEAR(f.x, 1.f, 1e-4f);
  EXPECT_NEAR(f.y, 0.f, 1e-4f);
  // A second position shows that the bar is turned again in a later frame and not just once when
  // the camera is assigned.
  camObj.transform().SetPosition({0, 2, -10});
  e.s.Frame();
  EXPECT_NEAR(e.canvas->transform().forward().z, -1.f, 1e-4f);
}

}  // namespace enemy_health_test
}  // namespace tl
