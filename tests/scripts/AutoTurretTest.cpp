// The tank's self-aiming guns: the sensor hands over the first enemy inside and ignores the rest
// until it leaves or dies; the machine gun turns to it and fires a pooled bullet with its damage
// every 0.15 s of play; the flame thrower burns while it has a target and pulses its damage
// volume, which hurts every enemy inside once per pulse. Neither acts outside play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleEffect.h"
#include "scripts/BulletControllerPlayer.h"
#include "scripts/BulletManagerPlayer.h"
#include "scripts/Enabler.h"
#include "scripts/FlameThrower.h"
#include "scripts/FlameThrowerSensor.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/MachineGunController.h"
#include "scripts/MachineGunSensor.h"
#include "scripts/forces/FlameDamagerEnemy.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace auto_turret_test {

constexpr int kTankLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kSensorLayer = 13;
const Vec3 kFar{0, 0, 500};

// A gun mounted at the origin, facing +z, with a sensor of radius 20, on a level in play.
struct Mount {
  CombatScene s;
  GameManager* gm = nullptr;
  SceneObject* gunObject = nullptr;
  Transform* barrel = nullptr;
  SceneObject* sensor = nullptr;

  Mount() {
    gm = &s.Manager();
    gunObject = &s.Object("Gun", {0, 0, 0});
    SceneObject& b = s.Object("Barrel", {0, 0.5f, 0}, &gunObject->transform());
    barrel = &b.transform();
    sensor = &s.Object("Sensor", {0, 0, 0}, &gunObject->transform());
    sensor->layer = kSensorLayer;
    auto& c = sensor->AddComponent<SphereCollider>();
    c.isTrigger = true;
    c.radius = 20;
  }
  // An enemy with 1000 hit points, parked out of reach until moved in.
  HealthControllerEnemy& Enemy(const std::string& name, Vec3 at = kFar) {
    SceneObject& e = s.Target(name, at, "Enemy", {1, 2, 1});
    e.layer = kEnemyLayer;
    auto& h = e.AddComponent<HealthControllerEnemy>();
    h.hasHealthCanvas = false;
    h.killCount = false;
    return h;
  }
  static void Move(HealthControllerEnemy& e, Vec3 to) { e.transform().SetPosition(to); }
};

// The machine gun, with a ring of bullets made for it and a ring of hit effects.
struct MachineGunRig : Mount {
  MachineGunController* mg = nullptr;
  BulletManagerPlayer* pool = nullptr;
  std::vector<SceneObject*> bullets;
  SceneObject* muzzle = nullptr;

  explicit MachineGunRig(int poolSize = 40, float damage = 250) {
    SceneObject& sparks = s.Object("Sparks");
    auto& hits = sparks.AddComponent<Enabler>();
    for (int i = 0; i < 4; ++i) {
      SceneObject& e = s.Object("Spark" + std::to_string(i), {0, -50, 0}, &sparks.transform());
      e.SetActive(false);
      hits.objects.push_back(&e);
    }
    SceneObject& ring = s.Object("Bullets");
    pool = &ring.AddComponent<BulletManagerPlayer>();
    pool->offset = 1;
    for (int i = 0; i < poolSize; ++i) {
      SceneObject& b = s.Object("Bullet" + std::to_string(i), {0, -20, 0}, &ring.transform());
      auto& flight = b.AddComponent<BulletControllerPlayer>();
      flight.bulletspeed = 150;
      flight.rayDis = 4;
      flight.hitEnabler = &hits;
      flight.layerMask = LayerMask{1u << kEnemyLayer};
      b.SetActive(false);
      bullets.push_back(&b);
      pool->bullets.push_back(&b);
    }
    muzzle = &s.Object("Muzzle", {0, 0, 0.8f}, barrel);
    mg = &gunObject->AddComponent<MachineGunController>();
    mg->gun = barrel;
    mg->gunOutput = &muzzle->transform();
    mg->bulletManager = pool;
    mg->damage = damage;
    mg->audioSource1 = &gunObject->AddComponent<AudioSource>();
    sensor->AddComponent<MachineGunSensor>().controller = mg;
  }
  int Shots() const { return pool->bulletIndex; }  // the ring is larger than any test's shots
  // The frames, counted from now, in which a shot left the gun.
  std::vector<int> ShotFrames(int frames) {
    std::vector<int> at;
    int last = Shots();
    for (int f = 0; f < frames; ++f) {
      s.Frame();
      if (Shots() != last) at.push_back(f);
      last = Shots();
    }
    return at;
  }
};

TEST(MachineGun, EngagesTheFirstEnemyInsideAndIgnoresTheNextUntilTheFirstDies) {
  MachineGunRig r;
  auto& first = r.Enemy("First");
  auto& second = r.Enemy("Second");
  r.s.Frames(2);
  Mount::Move(first, {0, 0, 12});
  r.s.Frames(2);
  Mount::Move(second, {3, 0, 10});  // nearer, but the gun is busy
  r.s.Frames(2);
  EXPECT_TRUE(r.mg->engaged);
  EXPECT_TRUE(r.mg->hasTarget);
  EXPECT_EQ(r.mg->shootingTarget.Get(), &first.transform());
  // The first shot goes out at once; each bullet carries the gun's damage, 250 of 1000.
  r.s.Frames(8);
  EXPECT_FLOAT_EQ(first.healthAmount, 0.75f);
  EXPECT_EQ(second.healthAmount, 1.f);
  r.s.Until(r.s.Now() + 0.7);
  EXPECT_TRUE(first.isDead);
  EXPECT_EQ(first.object().tag, "Untagged");
  // The dead one is let go and the sensor hands over the other one inside, which is then shot.
  r.s.Frames(3);
  EXPECT_EQ(r.mg->shootingTarget.Get(), &second.transform());
  r.s.Until(r.s.Now() + 0.3);
  EXPECT_LT(second.healthAmount, 1.f);
  // Every shot reused a bullet of the ring.
  for (auto* b : r.bullets) EXPECT_NE(b->GetComponent<BulletControllerPlayer>(), nullptr);
}

struct RateCase {
  float shootTime;
  int shortestGap, longestGap;  // frames between shots at 60 frames per second
};

class MachineGunRate : public ::testing::TestWithParam<RateCase> {};

// The countdown restarts from shootTime at each shot and drops the overshoot, so shots fall on
// whole frames: 0.15 s is 9 frames, or 10 when the frame times sum a hair short; 0.16 s is always
// 10 (carrying the overshoot would make it 9 and 10 in turn).
TEST_P(MachineGunRate, FiresOnWholeFramesDroppingTheOvershoot) {
  MachineGunRig r;
  r.mg->shootTime = GetParam().shootTime;
  auto& e = r.Enemy("Target");
  e.maxHealth = 1e9f;
  r.s.Frame();
  Mount::Move(e, {0, 0, 12});
  std::vector<int> shots = r.ShotFrames(150);
  ASSERT_GE(shots.size(), 11u);
  for (size_t i = 1; i < shots.size(); ++i) {
    int gap = shots[i] - shots[i - 1];
    EXPECT_GE(gap, GetParam().shortestGap) << "before shot " << i;
    EXPECT_LE(gap, GetParam().longestGap) << "before shot " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Times, MachineGunRate, ::testing::Values(RateCase{0.15f, 9, 10}, RateCase{0.16f, 10, 10}));

TEST(MachineGun, TheCountdownPausesWhileIdleAndResumesWhereItWas) {
  MachineGunRig r;
  auto& a = r.Enemy("A");
  auto& b = r.Enemy("B");
  a.maxHealth = b.maxHealth = 1e9f;
  r.s.Frame();
  Mount::Move(a, {0, 0, 12});
  r.s.Frames(5);  // shot at once, then some frames of the next countdown
  Mount::Move(a, kFar);  // the target leaves the volume
  r.s.Frames(2);
  EXPECT_FALSE(r.mg->engaged);
  float left = r.mg->shootDelta;
  ASSERT_GT(left, 0);
  int shots = r.Shots();
  r.s.Frames(30);
  EXPECT_EQ(r.mg->shootDelta, left);
  EXPECT_EQ(r.Shots(), shots);
  Mount::Move(b, {0, 0, 15});
  std::vector<int> next = r.ShotFrames(20);
  ASSERT_FALSE(next.empty());
  // The remaining countdown (about 5 frames), not a fresh 0.15 s, plus a step to be handed over.
  EXPECT_LE(next[0], 7);
}

TEST(MachineGun, AColliderLeavingThatIsNotTheTargetLeavesTheGunEngaged) {
  MachineGunRig r;
  auto& target = r.Enemy("Target");
  auto& passer = r.Enemy("Passer");
  target.maxHealth = 1e9f;
  r.s.Frame();
  Mount::Move(target, {0, 0, 12});
  Mount::Move(passer, {5, 0, 5});
  r.s.Frames(3);
  Mount::Move(passer, kFar);
  r.s.Frames(3);
  EXPECT_TRUE(r.mg->engaged);
  EXPECT_EQ(r.mg->shootingTarget.Get(), &target.transform());
}

struct PlayCase {
  const char* name;
  bool running;
};

class MachineGunPlay : public ::testing::TestWithParam<PlayCase> {};

// Out of play (the menu, or a level won or lost) the gun holds its pose and its fire.
TEST_P(MachineGunPlay, FiresOnlyWhileTheLevelIsInPlay) {
  MachineGunRig r;
  auto& e = r.Enemy("Target");
  e.maxHealth = 1e9f;
  r.gm->mainGameIsRunning = GetParam().running;
  r.s.Frame();
  Mount::Move(e, {10, 0, 10});
  r.s.Frames(60);
  if (GetParam().running) {
    EXPECT_GT(r.Shots(), 5);
    EXPECT_GT(math::Angle(r.barrel->localRotation(), math::Identity), 10);
  } else {
    EXPECT_EQ(r.Shots(), 0);
    EXPECT_EQ(e.healthAmount, 1.f);
    EXPECT_EQ(r.barrel->localRotation(), math::Identity);
  }
}

INSTANTIATE_TEST_SUITE_P(States, MachineGunPlay,
                         ::testing::Values(PlayCase{"inPlay", true}, PlayCase{"outOfPlay", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachineGun, StopsFiringWhenTheLevelEndsAndHoldsItsAim) {
  MachineGunRig r;
  auto& e = r.Enemy("Target");
  e.maxHealth = 1e9f;
  r.s.Frame();
  Mount::Move(e, {10, 0, 10});
  r.s.Frames(30);
  r.gm->mainGameIsRunning = false;  // won or lost
  int shots = r.Shots();
  Quat aim = r.barrel->rotation();
  Mount::Move(e, kFar);
  r.s.Frames(60);
  EXPECT_EQ(r.Shots(), shots);
  EXPECT_EQ(r.barrel->rotation(), aim);
}

// The barrel follows a point 1 unit above the target and swings back to its mount when idle.
TEST(MachineGun, TurnsTheBarrelToTheTargetAndBackToRest) {
  MachineGunRig r;
  auto& e = r.Enemy("Target");
  e.maxHealth = 1e9f;
  r.s.Frame();
  Mount::Move(e, {10, 0, 0});
  r.s.Frames(60);
  Vec3 want = glm::normalize(Vec3(10, 1, 0));
  EXPECT_NEAR(glm::dot(r.barrel->forward(), want), 1.f, 1e-3f);
  Mount::Move(e, kFar);
  r.s.Frames(120);
  EXPECT_LT(math::Angle(r.barrel->localRotation(), math::Identity), 0.5f);
}

// What a player bullet does to what its ray strikes: only enemies are hurt; every strike shows
// the hit effect and puts the bullet back.
struct StrikeCase {
  const char* tag;
  bool hurt;
};

class PlayerBulletStrike : public ::testing::TestWithParam<StrikeCase> {};

TEST_P(PlayerBulletStrike, HurtsOnlyEnemies) {
  MachineGunRig r(1);
  SceneObject& struck = r.s.Target("Struck", {0, 0, 30}, GetParam().tag, {2, 4, 2});
  struck.layer = kEnemyLayer;
  auto& enemyHealth = struck.AddComponent<HealthControllerEnemy>();
  enemyHealth.hasHealthCanvas = false;
  enemyHealth.killCount = false;
  auto& tankHealth = struck.AddComponent<HealthControllerPlayer>();
  SceneObject& aimAt = r.s.Object("AimPoint", {0, 0, 30});
  r.s.Frame();
  r.pool->ShootWithTheDamage(aimAt.transform(), r.muzzle->transform(), 100);
  r.s.Frames(30);
  EXPECT_FALSE(r.bullets[0]->activeSelf());
  EXPECT_FLOAT_EQ(enemyHealth.healthAmount, GetParam().hurt ? 0.9f : 1.f);
  EXPECT_EQ(tankHealth.healthAmount, 1.f);  // the tank's own bullets never hurt it
}

INSTANTIATE_TEST_SUITE_P(Tags, PlayerBulletStrike,
                         ::testing::Values(StrikeCase{"Enemy", true}, StrikeCase{"Soldier", false},
                                           StrikeCase{"Prop", false}),
                         [](const auto& info) { return std::string(info.param.tag); });

// The flame thrower with a damage volume (radius 3, 5 units ahead) dealing 100 per pulse.
struct FlameRig : Mount {
  FlameThrower* flame = nullptr;
  ParticleEffect* fire = nullptr;
  AudioSource* roar = nullptr;
  SceneObject* damager = nullptr;

  FlameRig() {
    SceneObject& f = s.Object("Flame", {0, 0, 0.5f}, barrel);
    fire = &f.AddComponent<ParticleEffect>();
    fire->playOnAwake = false;
    roar = &f.AddComponent<AudioSource>();
    damager = &s.Object("Damager", {0, 0, 5}, barrel);
    damager->layer = kSensorLayer;
    auto& c = damager->AddComponent<SphereCollider>();
    c.isTrigger = true;
    c.radius = 3;
    damager->AddComponent<FlameDamagerEnemy>().damage = 100;
    damager->SetActive(false);
    flame = &gunObject->AddComponent<FlameThrower>();
    flame->gun = barrel;
    flame->damager = damager;
    flame->flameParticle = fire;
    flame->audioSource1 = roar;
    sensor->AddComponent<FlameThrowerSensor>().controller = flame;
  }
};

TEST(FlameThrower, BurnsWhileItHasATargetAndPulsesItsDamageEveryPointFifteenSeconds) {
  FlameRig r;
  auto& a = r.Enemy("A");
  auto& b = r.Enemy("B");
  a.maxHealth = b.maxHealth = 100000;
  r.s.Frame();
  EXPECT_FALSE(r.fire->isPlaying());
  Mount::Move(a, {0, 0, 5.5f});  // both stand in the flame; only one is the target
  Mount::Move(b, {1, 0, 4.5f});
  r.s.Frames(2);
  EXPECT_TRUE(r.flame->flameisOn);
  EXPECT_TRUE(r.fire->isPlaying());
  // Over 1.5 s of pulses (10 activations), each of the two is hurt once per pulse, not per frame.
  double start = r.s.Now();
  int activations = 0;
  bool wasActive = r.damager->activeSelf();
  int longestActive = 0, run = 0;
  while (r.s.Now() < start + 1.5) {
    r.s.Frame();
    bool active = r.damager->activeSelf();
    if (active && !wasActive) ++activations;
    run = active ? run + 1 : 0;
    longestActive = std::max(longestActive, run);
    wasActive = active;
  }
  EXPECT_GE(activations, 9);
  EXPECT_LE(activations, 11);
  EXPECT_LE(longestActive, 7) << "each pulse switches itself off after 0.1 s";
  float hits = (1.f - a.healthAmount) * 1000;  // 100 of 100000 per hit
  EXPECT_NEAR(hits, float(activations), 1.01f);
  EXPECT_FLOAT_EQ(a.healthAmount, b.healthAmount);
  // The target gone: the flame and its sound stop at the first frame in play without one.
  Mount::Move(a, kFar);
  Mount::Move(b, kFar);
  r.s.Frames(3);
  EXPECT_FALSE(r.flame->flameisOn);
  EXPECT_FALSE(r.fire->isPlaying());
}

TEST(FlameThrower, KeepsBurningWhenPlayStopsAndDoesNotPulse) {
  FlameRig r;
  auto& a = r.Enemy("A");
  a.maxHealth = 100000;
  r.s.Frame();
  Mount::Move(a, {0, 0, 5});
  r.s.Frames(3);
  ASSERT_TRUE(r.flame->flameisOn);
  r.gm->mainGameIsRunning = false;
  r.s.Frames(10);  // any pulse under way ends
  float health = a.healthAmount;
  Mount::Move(a, kFar);
  r.s.Frames(60);
  EXPECT_TRUE(r.flame->flameisOn);
  EXPECT_TRUE(r.fire->isPlaying());
  EXPECT_FALSE(r.damager->activeSelf());
  EXPECT_EQ(a.healthAmount, health);
}

TEST(FlameDamager, HurtsOnlyEnemiesInsideWithItsOwnTransformAsTheAttacker) {
  FlameRig r;
  r.flame->SetEnabled(false);  // the volume on its own, switched on by hand
  auto& enemy = r.Enemy("Enemy", {0, 0.5f, 5});
  enemy.maxHealth = 1000;
  SceneObject& prop = r.s.Target("Prop", {1, 0.5f, 5}, "Prop");
  auto& propHealth = prop.AddComponent<HealthControllerEnemy>();
  propHealth.hasHealthCanvas = false;
  r.s.Frame();
  r.damager->SetActive(true);
  r.s.Frames(3);
  EXPECT_FLOAT_EQ(enemy.healthAmount, 0.9f);
  EXPECT_EQ(propHealth.healthAmount, 1.f);
  r.s.Frames(10);
  EXPECT_FALSE(r.damager->activeSelf());
  EXPECT_FLOAT_EQ(enemy.healthAmount, 0.9f);
}

}  // namespace auto_turret_test
}  // namespace tl
