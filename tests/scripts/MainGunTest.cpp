// The main gun: a shot places the next pooled shell at the muzzle and starts the reload; the shell
// flies until its ray finds something, then shows a near or far explosion whose blast hurts
// enemies and bursts props for half a second. The tank's ram bursts props and runs over enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scripts/AreaDamager.h"
#include "scripts/AutoDisable.h"
#include "scripts/Enabler.h"
#include "scripts/EnemySpawner.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/PropController.h"
#include "scripts/ShellManager.h"
#include "scripts/TankController.h"
#include "scripts/TankShell.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace main_gun_test {

// Each test builds a Gun, a complete combat scene in which the three layers keep tank, targets and
// blasts apart, then steps it by frames or to a time on the scene's clock. Control runs from
// TankController::Shoot through ShellManager to a pooled TankShell, whose strike asks one of two
// Enabler rings for an explosion, and the AreaDamager there does the harm. Later tests enter this
// chain part way: a shell is placed by hand, or BlastScene asks the ring directly. Pools hand out
// their objects in the order they were added, so slot 0 is the first used in a fresh scene, and
// many checks rely on that.
constexpr int kTankLayer = 8;
constexpr int kTargetLayer = 9;
constexpr int kBlastLayer = 15;

// The pointers refer to objects that belong to the scene, so a Ring must not be used after its
// CombatScene is gone.
struct Ring {
  Enabler* pool = nullptr;
  std::vector<SceneObject*> blasts;
};

// Explosions with a blast trigger of radius 5 that switch themselves off after 2.5 seconds.
Ring MakeExplosions(CombatScene& s, const char* name, int count) {
  Ring r;
  SceneObject& root = s.Object(name);
  for (int i = 0; i < count; ++i) {
    // Waiting explosions are parked far below the level, away from the objects the tests place.
    SceneObject& e = s.Object(std::string(name) + std::to_string(i), {0, -100, 0}, &root.transform());
    e.layer = kBlastLayer;
    auto& body = e.AddComponent<PhysicsBody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& trigger = e.AddComponent<SphereCollider>();
    trigger.radius = 5;
    trigger.isTrigger = true;
    e.AddComponent<AreaDamager>();
    e.AddComponent<AutoDisable>().lifetime = 2.5f;
    e.SetActive(false);
    r.blasts.push_back(&e);
  }
  r.pool = &root.AddComponent<Enabler>();
  // Filling the pool in the order of blasts is what makes blasts[0] the first explosion shown.
  for (auto* e : r.blasts) r.pool->objects.push_back(e);
  return r;
}

// The tank at the origin facing north, its muzzle 2 units ahead at height 1, a pool of shells and
// the two explosion rings; the level is in play.
struct Gun {
  // Declared first so that it is destroyed last; the pointers below refer to objects inside it.
  CombatScene s;
  GameManager* gm = nullptr;
  EnemySpawner* spawner = nullptr;
  SceneObject* tank = nullptr;
  TankController* controller = nullptr;
  PhysicsBody* tankBody = nullptr;
  SceneObject* muzzle = nullptr;
  Button* button = nullptr;
  Image* cover = nullptr;
  ShellManager* shells = nullptr;
  std::vector<SceneObject*> shellObjects;
  Ring nearRing, farRing;

  // The damage level is written to the settings store as the scene is constructed, because a blast
  // takes its level once and a later change would come too late.
  explicit Gun(int shellCount = 3, float bulletspeed = 50, int damageLevel = 1)
      : s([damageLevel](SettingsStore& st) { st.SetInt("damageLevel", damageLevel); }) {
    gm = &s.Manager();
    gm->enemy1InLevel = {50};
    spawner = &s.Object("Spawner").AddComponent<EnemySpawner>();
    tank = &s.Object("Tank");
    tank->tag = "Soldier";
    tank->layer = kTankLayer;
    tankBody = &tank->AddComponent<PhysicsBody>();
    tankBody->useGravity = false;
    tankBody->mass = 20;
    tank->AddComponent<BoxCollider>().size = {3, 1.4f, 5};
    muzzle = &s.Object("Muzzle", {0, 1, 2}, &tank->transform());
    SceneObject& hud = s.Object("FireButton");
    button = &hud.AddComponent<Button>();
    cover = &s.Object("Cover", Vec3(0.f), &hud.transform()).AddComponent<Image>();
    cover->type = ImageType::Filled;
    cover->fillAmount = 0;
    nearRing = MakeExplosions(s, "Near", 5);
    farRing = MakeExplosions(s, "Far", 5);
    // Only the near ring gets an offset here, so a strike that used the wrong ring's offset would
    // be half a unit out.
    nearRing.pool->offset = {0, 0.5f, 0};
    SceneObject& pool = s.Object("ShellPool");
    shells = &pool.AddComponent<ShellManager>();
    for (int i = 0; i < shellCount; ++i) {
      SceneObject& shell = s.Object("Shell" + std::to_string(i), {0, -50, 0}, &pool.transform());
      SceneObject& model = s.Object("Model", {0, -50, 0}, &shell.transform());
      model.AddComponent<MeshRenderer>();
      auto& ts = shell.AddComponent<TankShell>();
      ts.bulletspeed = bulletspeed;
      // The ray looks 4 units ahead, so a shell stops short of what it strikes by up to that
      // distance.
      ts.rayDis = 4;
      ts.player = &tank->transform();
      ts.rocketModel = &model;
      ts.nearExplosions = nearRing.pool;
      ts.farExplosions = farRing.pool;
      // Targets alone are in the mask: the tank on layer 8 and blasts on layer 15 cannot stop a
      // shell.
      ts.layerMask = LayerMask{1u << kTargetLayer};
      shell.SetActive(false);
      shells->shells.push_back(&shell);
      shellObjects.push_back(&shell);
    }
    controller = &tank->AddComponent<TankController>();
    controller->output = &muzzle->transform();
    controller->shellManager = shells;
    controller->shootButton = button;
    controller->shootBtnCover = cover;
  }

  // The default wall is 1 thick and centred on the given point, so its near face is half a unit
  // closer to the gun than that z.
  SceneObject& Wall(Vec3 at, Vec3 size = {20, 20, 1}) {
    SceneObject& w = s.Object("Wall", at);
    w.layer = kTargetLayer;
    w.AddComponent<BoxCollider>().size = size;
    return w;
  }
  // With 10000 of health a base blast of 1000 takes a tenth, so the enemy survives and
  // CurrentHealth, a fraction of the maximum, shows how many blows landed.
  HealthControllerEnemy& Enemy(Vec3 at, float maxHealth = 10000, const char* name = "Enemy") {
    SceneObject& e = s.Target(name, at, "Enemy");
    e.layer = kTargetLayer;
    auto& h = e.AddComponent<HealthControllerEnemy>();
    h.hasHealthCanvas = false;
    h.maxHealth = maxHealth;
    return h;
  }
  TankShell& ShellAt(int i) { return *shellObjects[size_t(i)]->GetComponent<TankShell>(); }
  SceneObject& Model(int i) { return *ShellAt(i).rocketModel; }
  int ActiveIn(const Ring& r) const {
    int n = 0;
    for (auto* b : r.blasts) n += b->activeSelf();
    return n;
  }
};

TEST(MainGun, EachShotPlacesTheNextShellAtTheMuzzle) {
  Gun g(3);
  g.s.Frames(2);
  // Tank and muzzle point different ways, so a shell aimed by the tank's own forward would fail
  // the check below.
  g.tank->transform().SetRotation(math::Euler({0, 30, 0}));
  g.muzzle->transform().SetLocalRotation(math::Euler({-5, 0, 0}));
  // With three shells the fourth shot wraps round to slot 0.
  const int expected[] = {0, 1, 2, 0};
  for (int shot = 0; shot < 4; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    // Shoot is called directly, not through the button, so shots three frames apart work although
    // the button is still held by the reload.
    g.controller->Shoot();
    SceneObject& shell = *g.shellObjects[size_t(expected[shot])];
    EXPECT_TRUE(shell.activeSelf());
    EXPECT_NEAR(glm::length(shell.transform().position() - g.muzzle->transform().position()), 0.f, 1e-5f);
    EXPECT_NEAR(glm::dot(shell.transform().forward(), g.muzzle->transform().forward()), 1.f, 1e-5f)
        << "the gun's aim is the shot's direction";
    EXPECT_FALSE(g.button->interactable) << "the button is held until the reload ends";
    // No frame has run since Shoot, so the call itself fills the cover and takes off the first
    // step: at 60 frames a second, 1 - 0.3 / 60 = 0.995.
    EXPECT_FLOAT_EQ(g.cover->fillAmount, 1.f - 0.3f * kFrame) << "the cover drains from the frame of the shot";
    g.s.Frames(3);
  }
  EXPECT_EQ(g.shells->totalShells, 3);
}

struct ReloadCase {
  int reloadLevel;
  // Each upgrade adds 0.025 to the starting 0.3, so level 5 has had four and drains 0.4 a second.
  float speed;  // cover drained per second
  int frames;   // until the button can be pressed again
};

class MainGunReload : public ::testing::TestWithParam<ReloadCase> {};

TEST_P(MainGunReload, CoverDrainsEveryFrameUntilTheButtonIsFreed) {
  const ReloadCase& c = GetParam();
  Gun g;
  g.s.Frame();
  for (int l = 1; l < c.reloadLevel; ++l) g.controller->UpgradeReload();
  EXPECT_NEAR(g.controller->reloadSpeed, c.speed, 1e-6f);
  g.controller->Shoot();
  // Read after Shoot, which has already taken the first step, so that the loop compares whole
  // frames with each other.
  float last = g.cover->fillAmount;
  int freed = -1;
  // The bound is twice the slowest reload; a button that is never freed leaves freed at -1 and
  // fails the last check instead of hanging the test.
  for (int frame = 1; frame <= 400 && freed < 0; ++frame) {
    g.s.Frame();
    // Tested before the step size, because the final step ends at zero and may be shorter than the
    // others.
    if (g.button->interactable) {
      freed = frame;
      EXPECT_FLOAT_EQ(g.cover->fillAmount, 0.f) << "an empty cover once the button is free";
      break;
    }
    EXPECT_NEAR(last - g.cover->fillAmount, c.speed * kFrame, 1e-5f) << "frame " << frame;
    last = g.cover->fillAmount;
  }
  // Level 1 needs 1 / 0.005 = 200 steps, the first of them inside Shoot, so 199 or 200 counted
  // frames are both right.
  EXPECT_NEAR(freed, c.frames, 1) << "about 1 / reloadSpeed seconds, give or take the float residue";
}

INSTANTIATE_TEST_SUITE_P(Levels, MainGunReload,
                         ::testing::Values(ReloadCase{1, 0.3f, 200}, ReloadCase{5, 0.4f, 150},
                                           ReloadCase{9, 0.5f, 120}));

TEST(MainGun, ShellThatStrikesNothingFliesOnUntilItsSlotIsReused) {
  Gun g(2, 50);
  g.s.Frames(2);
  g.controller->Shoot();
  // The distance covered in one fixed step. Flight advances in such steps, so positions read at a
  // given time are allowed two of them as tolerance.
  float step = g.s.scene().time.fixedDeltaTime * 50;
  g.s.Until(g.s.Now() + 4.0);
  SceneObject& first = *g.shellObjects[0];
  EXPECT_TRUE(first.activeSelf()) << "a shell has no lifetime of its own";
  // Four seconds at 50 units a second from the muzzle at z 2 gives z 202.
  EXPECT_NEAR(first.transform().position().z, 2.f + 4.f * 50.f, 2 * step);
  g.controller->Shoot();  // slot 1
  g.controller->Shoot();  // slot 0 again: recalled to the muzzle
  EXPECT_NEAR(first.transform().position().z, 2.f, 1e-5f);
  g.s.Until(g.s.Now() + 0.2);
  EXPECT_NEAR(first.transform().position().z, 2.f + 0.2f * 50.f, 2 * step) << "and flies again";
  EXPECT_EQ(g.ActiveIn(g.nearRing) + g.ActiveIn(g.farRing), 0);
}

TEST(MainGun, AShellRecalledInFlightStartsItsSmokeAfreshAtTheMuzzle) {
  Gun g(1, 50);
  TrailRenderer& smoke = g.Model(0).AddComponent<TrailRenderer>();
  smoke.time = 2;  // long enough that the flight's points would all still be alive
  g.s.Frames(2);
  g.controller->Shoot();
  g.s.Until(g.s.Now() + 0.5);
  ASSERT_GT(smoke.pointCount(), 2);
  // Without a point this far out the last check would prove nothing; the newest point is at the
  // highest index.
  ASSERT_GT(smoke.point(smoke.pointCount() - 1).position.z, 20.f) << "the shell has flown 25 units";
  g.controller->Shoot();  // the only slot: recalled to the muzzle at z 2
  g.s.Frame();
  ASSERT_GT(smoke.pointCount(), 0);
  float farthest = 0;
  for (int i = 0; i < smoke.pointCount(); ++i) farthest = std::max(farthest, smoke.point(i).position.z);
  // One frame at 50 units a second takes the recalled shell from z 2 to about 2.8, so a point
  // beyond 4 can only be left from the first flight.
  EXPECT_LT(farthest, 4.f) << "the trail streaks back to where the shell had got to";
}

struct RangeCase {
  const char* name;
  float tankBehind;  // how far the player stands behind the struck shell
  bool usesNear;
};

class MainGunRange : public ::testing::TestWithParam<RangeCase> {};

// A slow shell placed just in front of a wall strikes it in its first step; the player it measures
// from stands behind it at the case's distance.
TEST_P(MainGunRange, StrikeChoosesTheNearOrFarPool) {
  const RangeCase& c = GetParam();
  Gun g(1, 1);
  // The near face is at z 102.5, 2.5 units ahead of the shell and so within its 4-unit ray from
  // the start.
  g.Wall({0, 1, 103});
  g.s.Frames(2);
  // The shell is expected at z 100.02 when it strikes, one fixed step of 0.02 seconds at speed 1,
  // so the player is placed back from there and not from 100.
  SceneObject& player = g.s.Object("Player", {0, 1, 100.02f - c.tankBehind});
  g.ShellAt(0).player = &player.transform();
  SceneObject& shell = *g.shellObjects[0];
  // The shell is placed and activated without ShellManager, which would have put it at the muzzle.
  shell.transform().SetPosition({0, 1, 100});
  shell.SetActive(true);
  g.s.Frames(3);
  TankShell& ts = g.ShellAt(0);
  ASSERT_TRUE(ts.hitted);
  const Ring& used = c.usesNear ? g.nearRing : g.farRing;
  const Ring& other = c.usesNear ? g.farRing : g.nearRing;
  EXPECT_TRUE(used.blasts[0]->activeSelf());
  EXPECT_EQ(g.ActiveIn(other), 0);
  Vec3 expected = shell.transform().position() + used.pool->offset;
  EXPECT_NEAR(glm::length(used.blasts[0]->transform().position() - expected), 0.f, 1e-4f)
      << "shown where the shell is, short of the wall";
  EXPECT_FALSE(g.Model(0).activeSelf()) << "the shell's model is hidden";
}

INSTANTIATE_TEST_SUITE_P(Cases, MainGunRange,
                         ::testing::Values(RangeCase{"Close", 5, true}, RangeCase{"TwentyFour", 24, true},
                                           RangeCase{"JustInside", 24.95f, true},
                                           RangeCase{"JustOutside", 25.05f, false}, RangeCase{"Far", 80, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainGun, StruckShellStopsThenReturnsToThePoolTwoSecondsLater) {
  Gun g(1, 50);
  g.Wall({0, 1, 30});
  g.s.Frames(2);
  g.controller->Shoot();
  SceneObject& shell = *g.shellObjects[0];
  TankShell& ts = g.ShellAt(0);
  while (!ts.hitted && g.s.Now() < 2) g.s.Frame();
  ASSERT_TRUE(ts.hitted);
  double struck = g.s.Now();
  Vec3 stoppedAt = shell.transform().position();
  // The lowest stop is the wall's face at 29.5, less the ray's 4 units, less one fixed step of 1
  // unit with a little for rounding: 24.49.
  EXPECT_GT(stoppedAt.z, 30 - 0.5f - 4 - 1.01f);
  EXPECT_LT(stoppedAt.z, 30 - 0.5f);
  g.s.Until(struck + 1.95);
  EXPECT_EQ(shell.transform().position(), stoppedAt) << "a struck shell does not fly on";
  EXPECT_TRUE(shell.activeSelf());
  EXPECT_EQ(g.ActiveIn(g.farRing) + g.ActiveIn(g.nearRing), 1) << "one explosion per strike";
  g.s.Until(struck + 2.0);
  EXPECT_FALSE(shell.activeSelf());
  EXPECT_TRUE(g.Model(0).activeSelf()) << "the model is ready for the next shot";
  // The reload takes about 3.3 seconds from the shot, so it has ended by now.
  g.s.Until(struck + 4.0);  // the button is free again
  g.controller->Shoot();
  g.s.Frames(2);
  // The shell was inactive in between, and being activated again is what clears hitted for the
  // next flight.
  EXPECT_FALSE(ts.hitted) << "a new flight";
  EXPECT_GT(shell.transform().position().z, 2.5f);
}

// A living armoured car is a trigger volume, and the game's queries pass through triggers by
// default (so that sensors never stop a ray): the shell must strike the car all the same, not
// fly through it and burst on the ground far behind.
TEST(MainGun, AShellStrikesATriggerVolumeInItsLayersLikeASolidOne) {
  Gun g(1, 50);
  SceneObject& car = g.Wall({0, 1, 30}, {3, 3, 3});
  car.GetComponent<BoxCollider>()->isTrigger = true;
  // A shell that passed through the car would still set hitted on this wall; the position check at
  // the end tells the two apart.
  g.Wall({0, 1, 60});  // what lies behind it
  g.s.Frames(2);
  // Set explicitly so that the test does not depend on the world's default; the shell's own ray
  // has to include triggers regardless.
  g.s.scene().Get<PhysicsWorld>()->queriesHitTriggers = false;
  g.controller->Shoot();
  TankShell& ts = g.ShellAt(0);
  while (!ts.hitted && g.s.Now() < 2) g.s.Frame();
  ASSERT_TRUE(ts.hitted);
  EXPECT_LT(g.shellObjects[0]->transform().position().z, 30 - 1.5f) << "stopped at the car's near face";
}

TEST(MainGun, ShellReusedWhileStoppedDoesNotFlyAndVanishesOnSchedule) {
  Gun g(1, 50);
  g.Wall({0, 1, 20});
  g.s.Frames(2);
  g.controller->Shoot();
  SceneObject& shell = *g.shellObjects[0];
  TankShell& ts = g.ShellAt(0);
  while (!ts.hitted) g.s.Frame();
  double struck = g.s.Now();
  g.s.Until(struck + 1.0);
  // The shell is still active, so it is moved to the muzzle but does not begin a new flight:
  // hitted stays true and the return timed from the first strike stays in force.
  g.controller->Shoot();  // the only slot, still in its stop
  EXPECT_NEAR(glm::length(shell.transform().position() - g.muzzle->transform().position()), 0.f, 1e-5f);
  g.s.Frames(10);
  EXPECT_NEAR(glm::length(shell.transform().position() - g.muzzle->transform().position()), 0.f, 1e-5f)
      << "it does not fly";
  EXPECT_TRUE(ts.hitted);
  g.s.Until(struck + 2.0);
  EXPECT_FALSE(shell.activeSelf()) << "the first strike's return still runs";
  // The first explosion lasts 2.5 seconds and is still showing at 2.0, so a count of 1 means the
  // second shot added none.
  EXPECT_EQ(g.ActiveIn(g.farRing) + g.ActiveIn(g.nearRing), 1) << "that shot had no effect";
}

TEST(MainGun, ShotKillsAnEnemyThroughItsBlast) {
  Gun g(3, 60);
  // The enemy stands 40 units off, beyond the 25-unit limit, so the far ring supplies the blast
  // that is named as attacker.
  HealthControllerEnemy& enemy = g.Enemy({0, 1, 40}, 1000);
  g.s.Frames(2);
  g.controller->Shoot();
  g.s.Until(g.s.Now() + 1.5);
  EXPECT_TRUE(enemy.isDead) << "1000 of the blast against 1000 of health";
  EXPECT_EQ(enemy.attacker, &g.farRing.blasts[0]->transform()) << "the blast is the killer";
  EXPECT_EQ(g.spawner->starCount, 1);
}

// --- the blast ---

struct BlastScene {
  // Must stay above here, which is initialised from an object created in this scene.
  Gun g;
  Ring& ring() { return g.farRing; }
  SceneObject& blast() { return *ring().blasts[0]; }
  SceneObject& here;
  // The impact point is far from the tank at the origin, so a blast of radius 5 reaches only what
  // a test puts beside it.
  explicit BlastScene(int damageLevel = 1) : g(1, 50, damageLevel), here(g.s.Object("Impact", {50, 0, 50})) {
    g.s.Frames(2);
  }
  void Explode() { ring().pool->EnableObject(here.transform()); }
};

class BlastDamage : public ::testing::TestWithParam<int> {};

TEST_P(BlastDamage, DealsOneThousandPlusOneHundredPerDamageLevelAboveTheFirst) {
  int level = GetParam();
  BlastScene b(level);
  // Health is large enough for six blasts even at level 10, where they add up to 6 x 1900 = 11400.
  HealthControllerEnemy& enemy = b.g.Enemy({51, 0, 50}, 100000);
  b.Explode();
  b.g.s.Frames(3);
  // Level 3 gives 1000 + 2 x 100 = 1200, which leaves 0.988 of this enemy's health.
  float damage = 1000.f + 100.f * float(level - 1);
  EXPECT_FLOAT_EQ(b.blast().GetComponent<AreaDamager>()->damage, damage);
  EXPECT_NEAR(enemy.CurrentHealth(), 1.f - damage / 100000.f, 1e-5f);
  // the same blast shown again later deals the same: the level is taken once
  b.g.s.Until(b.g.s.Now() + 3.0);
  ASSERT_FALSE(b.blast().activeSelf());
  // The enemy is moved ahead of the blasts and given two frames there, so each one appears around
  // an enemy already in place.
  enemy.transform().SetPosition({0, 0, -60});
  b.g.s.Frames(2);
  b.here.transform().SetPosition({0, 0, -60});
  // The first explosion used slot 0, so these use 1, 2, 3, 4 and then 0 again. If the level were
  // added at each showing, slot 0 would now carry too much damage.
  for (int i = 0; i < 5; ++i) b.Explode();  // round the ring back to the first blast
  b.g.s.Frames(3);
  EXPECT_FLOAT_EQ(b.blast().GetComponent<AreaDamager>()->damage, damage);
  EXPECT_NEAR(enemy.CurrentHealth(), 1.f - 6 * damage / 100000.f, 1e-5f) << "five more blasts in one place";
}

INSTANTIATE_TEST_SUITE_P(Levels, BlastDamage, ::testing::Values(1, 2, 3, 10));

TEST(Blast, AStoreWithoutADamageLevelDealsTheBaseDamage) {
  CombatScene s;  // nothing saved yet
  SceneObject& e = s.Object("Explosion");
  auto& d = e.AddComponent<AreaDamager>();
  s.Frame();
  EXPECT_FLOAT_EQ(d.damage, 1000.f);
}

struct WindowCase {
  double enterAfter;  // seconds after the explosion is shown
  bool damaged;
};

class BlastWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BlastWindow, OnlyEnemiesEnteringInTheFirstHalfSecondAreHurt) {
  const WindowCase& c = GetParam();
  BlastScene b;
  // Starts well outside the blast, so that the move below is what counts as the entry.
  HealthControllerEnemy& enemy = b.g.Enemy({0, 0, -40});
  b.g.s.Frames(2);
  double shown = b.g.s.Now();
  b.Explode();
  b.g.s.Until(shown + c.enterAfter);
  enemy.transform().SetPosition({52, 0, 50});
  b.g.s.Frames(4);
  EXPECT_EQ(enemy.CurrentHealth() < 1.f, c.damaged);
  // The latest case ends just after 2 seconds, before the 2.5-second switch-off, so an unhurt
  // enemy is due to the closed window and not to a missing trigger.
  EXPECT_TRUE(b.blast().activeSelf()) << "the explosion itself is still showing";
}

INSTANTIATE_TEST_SUITE_P(Times, BlastWindow,
                         ::testing::Values(WindowCase{0.1, true}, WindowCase{0.4, true}, WindowCase{0.6, false},
                                           WindowCase{2.0, false}));

TEST(Blast, ABlastShownAgainSoonAfterGetsItsOwnHalfSecond) {
  BlastScene b;
  HealthControllerEnemy& enemy = b.g.Enemy({0, 0, -40});
  b.g.s.Frames(2);
  double t0 = b.g.s.Now();
  b.Explode();
  b.g.s.Until(t0 + 0.3);
  b.blast().SetActive(false);  // the effect was cut short
  b.g.s.Until(t0 + 0.4);
  b.blast().SetActive(true);  // and shown again, as the ring does when it comes round
  b.g.s.Until(t0 + 0.75);  // 0.35 s into its second showing
  // The entry at 0.75 falls after 0.5, when the first window would have closed, and before 0.9,
  // when the second one does. A close left over from the first showing would leave the enemy
  // unhurt.
  enemy.transform().SetPosition({52, 0, 50});
  b.g.s.Frames(4);
  EXPECT_LT(enemy.CurrentHealth(), 1.f) << "the first showing's close must not end the second's window";
}

TEST(Blast, HurtsEveryEnemyColliderThatEntersAndBurstsProps) {
  BlastScene b;
  HealthControllerEnemy& single = b.g.Enemy({48, 0, 50}, 10000, "Single");
  HealthControllerEnemy& twin = b.g.Enemy({52, 0, 50}, 10000, "Twin");
  // Raised by 1.5 but still inside the radius, so this collider enters the blast as well and
  // brings a second blow.
  auto& second = twin.object().AddComponent<BoxCollider>();
  second.center = {0, 1.5f, 0};
  HealthControllerEnemy& corpse = b.g.Enemy({50, 0, 52}, 10000, "Corpse");
  corpse.object().tag = "Untagged";
  SceneObject& crate = b.g.s.Object("Crate", {50, 0, 48});
  crate.tag = "Prop";
  crate.AddComponent<BoxCollider>();
  SceneObject& model = b.g.s.Object("Model", {50, 0, 48}, &crate.transform());
  auto& renderer = model.AddComponent<MeshRenderer>();
  auto& prop = crate.AddComponent<PropController>();
  prop._renderer = &renderer;
  b.g.s.Frames(2);
  b.Explode();
  b.g.s.Frames(3);
  EXPECT_NEAR(single.CurrentHealth(), 0.9f, 1e-5f);
  EXPECT_NEAR(twin.CurrentHealth(), 0.8f, 1e-5f) << "two colliders, two blows";
  EXPECT_FLOAT_EQ(corpse.CurrentHealth(), 1.f) << "only what is tagged Enemy";
  EXPECT_FALSE(renderer.enabled()) << "the prop burst";
  // With the three frames before it this is about 0.38 seconds, still inside the damage window, so
  // unchanged health shows that only an entry hurts.
  b.g.s.Frames(20);
  EXPECT_NEAR(single.CurrentHealth(), 0.9f, 1e-5f) << "staying inside is not a new entry";
}

// --- ramming ---

struct RamCase {
  const char* name;
  const char* tag;
  bool hittable;     // an enemy the tank runs over
  bool unhittable;   // a prop the tank cannot break
  bool breaks;       // what the touch should do
};

class Ramming : public ::testing::TestWithParam<RamCase> {};

TEST_P(Ramming, DrivingIntoThingsBurstsPropsAndRunsOverEnemies) {
  const RamCase& c = GetParam();
  Gun g;
  // The near face is at z 5 and the tank's front at 2.5. At 2 units a second they meet after about
  // 1.25 seconds, within the 2 seconds allowed.
  SceneObject& thing = g.s.Object("Thing", {0, 0, 6});
  thing.tag = c.tag;
  thing.layer = kTargetLayer;
  thing.AddComponent<BoxCollider>().size = {2, 2, 2};
  HealthControllerEnemy* health = nullptr;
  PropController* prop = nullptr;
  MeshRenderer* model = nullptr;
  // The tag decides which component is added, and the checks at the end follow whichever pointer
  // was set.
  if (std::string(c.tag) == "Enemy") {
    auto& body = thing.AddComponent<PhysicsBody>();
    body.isKinematic = true;
    health = &thing.AddComponent<HealthControllerEnemy>();
    health->hasHealthCanvas = false;
    health->hittable = c.hittable;
  } else {
    model = &g.s.Object("Model", {0, 0, 6}, &thing.transform()).AddComponent<MeshRenderer>();
    prop = &thing.AddComponent<PropController>();
    prop->_renderer = model;
    prop->unhittable = c.unhittable;
  }
  g.s.Frames(2);
  g.tankBody->SetVelocity({0, 0, 2});  // a slow touch counts as much as a fast one
  g.s.Until(g.s.Now() + 2.0);
  if (health) {
    EXPECT_EQ(health->isDead, c.breaks);
    // Being run over marks the enemy dead without taking health, so the fraction stays at 1 in
    // both enemy cases and isDead is what tells them apart.
    EXPECT_FLOAT_EQ(health->CurrentHealth(), 1.f);
    EXPECT_EQ(health->attacker == &g.tank->transform(), c.breaks);
  } else {
    EXPECT_EQ(!model->enabled(), c.breaks);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Ramming,
                         ::testing::Values(RamCase{"Prop", "Prop", false, false, true},
                                           RamCase{"UnhittableProp", "Prop", false, true, false},
                                           RamCase{"HittableEnemy", "Enemy", true, false, true},
                                           RamCase{"SturdyEnemy", "Enemy", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace main_gun_test
}  // namespace tl
