// Rifle and rocket soldiers: they run at the tank until closer than 30, stand and fire while they
// see it, keep their state inside the band up to 32, steer round props, and at death freeze, lose
// their collider and play their death sound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CapsuleCollider.h"
#include "scripts/BulletControllerEnemy.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/Enabler.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/InfantryMix.h"
#include "scripts/forces/RiflemanControllerEnemy.h"
#include "scripts/forces/RocketmanControllerEnemy.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace infantry_test {

// The masks below are built as 1u << layer: tank and props together give 256 + 4096 = 4352. The
// enemy layer is left out, so neither bullets nor sight rays pick out the soldier itself.
constexpr int kTankLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kPropLayer = 12;

// The tank (1000 hit points) at the origin, and one soldier `distance` north of it facing south,
// with a ring of three fast bullets and sensors that look for props.
template <class Controller>
struct Drill {
  CombatScene s;
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
  HealthControllerPlayer* tankHealth = nullptr;
  SceneObject* soldier = nullptr;
  Controller* c = nullptr;
  HealthControllerEnemy* health = nullptr;
  BulletManagerEnemy* pool = nullptr;
  // The same objects in the same order as the pool's ring, so bullets[0] is the first one fired.
  std::vector<SceneObject*> bullets;
  AudioSource* deathSound = nullptr;
  Animator* animator = nullptr;

  // With running false the level is not in play, and a test has to set gm->mainGameIsRunning
  // itself. The controller's damage and shootTime are left at their defaults, which the damage
  // test checks.
  explicit Drill(float distance, bool running = true) {
    gm = &s.Manager(1, running);
    tank = &s.Target("Tank", {0, 0, 0}, "Soldier", {3, 3, 5});
    tank->layer = kTankLayer;
    tankHealth = &tank->AddComponent<HealthControllerPlayer>();
    SceneObject& sparks = s.Object("Sparks");
    SceneObject& spark = s.Object("Spark", {0, -50, 0}, &sparks.transform());
    spark.SetActive(false);
    auto& ring = sparks.AddComponent<Enabler>();
    ring.objects.push_back(&spark);
    SceneObject& poolObject = s.Object("Bullets");
    pool = &poolObject.AddComponent<BulletManagerEnemy>();
    pool->offset = 0;
    for (int i = 0; i < 3; ++i) {
      SceneObject& b = s.Object("Bullet" + std::to_string(i), {0, -30, 0}, &poolObject.transform());
      auto& flight = b.AddComponent<BulletControllerEnemy>();
      // Fast enough for a shot from 20 or 25 away to land within the 30 frames the tests wait for
      // it.
      flight.bulletspeed = 100;
      flight.rayDis = 3;
      flight.hitEnabler = &ring;
      flight.layerMask = LayerMask{(1u << kTankLayer) | (1u << kPropLayer)};
      b.SetActive(false);
      pool->bullets.push_back(&b);
      bullets.push_back(&b);
    }
    soldier = &s.Object("Soldier", {0, 0, distance});
    // Forward is +z, so half a turn points the soldier down the z axis at the tank.
    soldier->transform().SetRotation(math::Euler(0, 180, 0));
    soldier->tag = "Enemy";
    soldier->layer = kEnemyLayer;
    auto& body = soldier->AddComponent<PhysicsBody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& capsule = soldier->AddComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.9f;
    health = &soldier->AddComponent<HealthControllerEnemy>();
    health->hasHealthCanvas = false;
    // The death tests strike with 1000, well over this, so one blow kills.
    health->maxHealth = 300;
    animator = &soldier->AddComponent<Animator>();
    // The tests read this parameter back to tell running from standing.
    animator->parameters.push_back({"isRunning", false, false});
    deathSound = &soldier->AddComponent<AudioSource>();
    deathSound->clip = "click";
    SceneObject& gun = Child("Gun", {0.3f, 1.3f, 0}, soldier->transform());
    // A child of the gun, so the muzzle follows when the gun turns. For a soldier at z = 20 facing
    // south it starts at z = 19.4, 1.3 above the ground.
    SceneObject& muzzle = Child("Muzzle", {0, 0, 0.6f}, gun.transform());
    // Wired by hand before the first frame, except for rb and thisCollider: the tests use both
    // although nothing here sets them, so the controller has to find them on its own object.
    c = &soldier->AddComponent<Controller>();
    c->player = &tank->transform();
    c->gun = &gun.transform();
    c->gunOutput = &muzzle.transform();
    c->bulletManager = pool;
    c->animator = animator;
    c->healthController = health;
    c->audioSource1 = deathSound;
    // Sight must include props as well as the tank, or a wall would not hide the tank. The
    // steering mask below holds props alone, so the tank is no obstacle to run round.
    c->layerMask = LayerMask{(1u << kTankLayer) | (1u << kPropLayer)};
    c->propLayer = LayerMask{1u << kPropLayer};
    c->moveSpeed = 0.1f;
    c->turnSpeed = 5;
    c->rayDis2 = 6;
    c->addingAngle1 = 40;
    c->addingAngle2 = 40;
    // In the order front, left, right, which the assignments after the loop rely on. A negative
    // yaw turns towards the soldier's left.
    const float yaw[] = {0, -35, 35};
    Transform* sensors[3];
    for (int i = 0; i < 3; ++i) {
      SceneObject& sensor = Child("Sensor" + std::to_string(i), {0, 0.5f, 0.5f}, soldier->transform());
      sensor.transform().SetLocalRotation(math::Euler(0, yaw[i], 0));
      sensors[i] = &sensor.transform();
    }
    c->frontSensor = sensors[0];
    c->leftSensor = sensors[1];
    c->rightSensor = sensors[2];
  }
  SceneObject& Child(const std::string& name, Vec3 local, Transform& parent) {
    SceneObject& o = s.Object(name, Vec3(0.f), &parent);
    // Placed in the parent's own axes, so offsets turn with the soldier: 0.5 forward on a soldier
    // facing south is 0.5 towards the tank.
    o.transform().SetLocalPosition(local);
    return o;
  }
  float Distance() const { return math::Distance(soldier->transform().position(), tank->transform().position()); }
  SceneObject& Wall(float z) {
    SceneObject& w = s.Object("Wall", {0, 1, z});
    w.layer = kPropLayer;
    // Reaches from -4 to 4 across and from -1 to 3 in height, enough to cut the line from the
    // muzzle at 1.3 to the tank.
    w.AddComponent<BoxCollider>().size = {8, 4, 0.5f};
    return w;
  }
  // Shots fired so far, read from the ring's turn (the ring holds three).
  int shotsSince(int before) const { return (pool->bulletIndex - before + 3) % 3; }
};

using Rifle = Drill<RiflemanControllerEnemy>;
using Rocket = Drill<RocketmanControllerEnemy>;

// 31 is neither under 30 nor over 32, so nothing sets either state, and a soldier that starts
// without one keeps none.
TEST(Infantry, ASoldierInsideTheBandAtStartStandsIdle) {
  Rifle d(31);
  d.s.Frames(120);
  EXPECT_FALSE(d.c->shootingStarted);
  EXPECT_FALSE(d.c->gettingCloser);
  EXPECT_FLOAT_EQ(d.Distance(), 31.f) << "neither running nor shooting";
  EXPECT_EQ(d.pool->bulletIndex, 0);
}

TEST(Infantry, AnApproachingSoldierRunsThroughTheBandAndStopsJustUnder30) {
  Rifle d(40);
  d.s.Frame();
  EXPECT_TRUE(d.c->gettingCloser);
  EXPECT_TRUE(d.animator->GetBool("isRunning"));
  bool ranAt31 = false;
  for (int f = 0; f < 400 && !d.c->shootingStarted; ++f) {
    d.s.Frame();
    // The window is 0.55 wide and a step is 0.1, so the soldier cannot jump over it between two
    // frames.
    if (d.Distance() < 31.05f && d.Distance() > 30.5f) ranAt31 = ranAt31 || d.c->gettingCloser;
  }
  EXPECT_TRUE(ranAt31) << "still running at 31";
  EXPECT_TRUE(d.c->shootingStarted);
  EXPECT_FALSE(d.c->gettingCloser);
  EXPECT_FALSE(d.animator->GetBool("isRunning"));
  // Measured from the body's pending position rather than from the transform that Distance()
  // reads. One step past 30 would end at 29.9; the lower bound leaves another 0.1 to spare.
  float stopped = math::Distance(d.c->rb->PendingPosition(), Vec3(0.f));
  EXPECT_LT(stopped, 30.f);
  EXPECT_GT(stopped, 29.8f) << "stops within one step (0.1) of 30";
  d.s.Frames(60);
  EXPECT_NEAR(math::Distance(d.c->rb->PendingPosition(), Vec3(0.f)), stopped, 1e-4f) << "stands while shooting";
}

struct BackOffCase {
  float tankZ;  // the tank backs off south to here; the soldier stands at 29
  bool shooting;
};

class InfantryBackOff : public ::testing::TestWithParam<BackOffCase> {};

TEST_P(InfantryBackOff, AShootingSoldierKeepsShootingUpTo32AndRunsBeyond) {
  Rifle d(29);
  // The soldier must begin shooting under 30 first: inside the band it only keeps the state it
  // already has.
  d.s.Frame();
  ASSERT_TRUE(d.c->shootingStarted);
  d.tank->transform().SetPosition({0, 0, GetParam().tankZ});
  d.s.Frames(2);
  EXPECT_EQ(d.c->shootingStarted, GetParam().shooting);
  EXPECT_EQ(d.c->gettingCloser, !GetParam().shooting);
  EXPECT_EQ(d.animator->GetBool("isRunning"), !GetParam().shooting);
}

// With the soldier at 29 the distances are 31.9, 32.0 and 32.2, so exactly 32 still counts as
// within the band.
INSTANTIATE_TEST_SUITE_P(Band, InfantryBackOff,
                         ::testing::Values(BackOffCase{-2.9f, true}, BackOffCase{-3.0f, true},
                                           BackOffCase{-3.2f, false}));

TEST(Infantry, FiresInTheFirstFrameOfSightThenEveryShootTimeOfSight) {
  Rifle d(20);
  d.c->shootTime = 4;
  d.s.Frame();
  EXPECT_EQ(d.pool->bulletIndex, 1) << "the first shot in the very first frame of sight";
  double first = d.s.Now();
  // 4 seconds of sight bring the next shot: not before, then at once.
  d.s.Until(first + 3.95);
  EXPECT_EQ(d.pool->bulletIndex, 1);
  d.s.Until(first + 4.05);
  EXPECT_EQ(d.pool->bulletIndex, 2);
}

// The first second of sight leaves three of the four to run. Two seconds behind the wall add
// nothing, so the next shot comes at 1 + 2 + 3 = 6 seconds.
TEST(Infantry, TimeBehindAPropDelaysTheNextShotByAsMuch) {
  Rifle d(20);
  d.s.Frame();
  double first = d.s.Now();
  d.s.Until(first + 1.0);
  float before = d.c->shootDelta;
  SceneObject& wall = d.Wall(10);
  d.s.Until(first + 3.0);
  EXPECT_FLOAT_EQ(d.c->shootDelta, before) << "the timer does not run out of sight";
  EXPECT_EQ(d.pool->bulletIndex, 1) << "no shots through a prop";
  wall.SetActive(false);
  d.s.Until(first + 5.95);
  EXPECT_EQ(d.pool->bulletIndex, 1);
  d.s.Until(first + 6.05);
  EXPECT_EQ(d.pool->bulletIndex, 2) << "4 seconds of sight after the first shot, 2 of them late";
}

TEST(Infantry, AWallBetweenNeverLetsItFire) {
  Rifle d(20);
  d.Wall(10);
  // Ten seconds would hold three shots, at 0, 4 and 8, which would turn the ring of three back to
  // index 0. The index alone therefore proves nothing here; the untouched timer and the tank's
  // full health do.
  d.s.Frames(600);
  EXPECT_TRUE(d.c->shootingStarted) << "it stands and aims";
  EXPECT_EQ(d.pool->bulletIndex, 0);
  EXPECT_FLOAT_EQ(d.c->shootDelta, 0.f);
  EXPECT_FLOAT_EQ(d.tankHealth->healthAmount, 1.f);
}

struct DamageCase {
  const char* kind;
  float healthAfterOneHit;
};

class InfantryDamage : public ::testing::TestWithParam<DamageCase> {};

// The tank has 1000 hit points: a rifle bullet takes 5 of them, a rocket itself none.
TEST_P(InfantryDamage, EachBulletThatLandsTakesTheSoldiersDamage) {
  // The two drills are different types, so each has its own pointer and only one is filled. They
  // live to the end of the test because tankHealth and s point into them.
  std::unique_ptr<Rifle> rifle;
  std::unique_ptr<Rocket> rocket;
  HealthControllerPlayer* tankHealth;
  CombatScene* s;
  if (std::string(GetParam().kind) == "rifle") {
    rifle = std::make_unique<Rifle>(20);
    tankHealth = rifle->tankHealth;
    s = &rifle->s;
    EXPECT_FLOAT_EQ(rifle->c->damage, 5.f);
  } else {
    rocket = std::make_unique<Rocket>(20);
    tankHealth = rocket->tankHealth;
    s = &rocket->s;
    EXPECT_FLOAT_EQ(rocket->c->damage, 0.f);
    EXPECT_FLOAT_EQ(rocket->c->shootTime, 4.f);
  }
  // Half a second, far short of the four until the next shot, so exactly one hit counts: 1 - 5 /
  // 1000 = 0.995.
  s->Frames(30);  // the first shot has landed
  EXPECT_FLOAT_EQ(tankHealth->healthAmount, GetParam().healthAfterOneHit);
}

INSTANTIATE_TEST_SUITE_P(Kinds, InfantryDamage,
                         ::testing::Values(DamageCase{"rifle", 0.995f}, DamageCase{"rocket", 1.f}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(Infantry, TurnsBodyAndGunOntoTheTankWhileShooting) {
  Rifle d(20);
  d.soldier->transform().SetRotation(math::Euler(0, 90, 0));  // facing east, the tank is south
  d.s.Frames(120);
  // From the soldier's feet to a point 1 above the tank's origin. A dot product within 0.001 of 1
  // allows about 2.6 degrees of error.
  Vec3 want = glm::normalize(Vec3(0, 1, -20));
  EXPECT_NEAR(glm::dot(d.soldier->transform().forward(), want), 1.f, 1e-3f);
  EXPECT_NEAR(glm::dot(d.c->gun->forward(), want), 1.f, 1e-3f);
}

TEST(Infantry, APropInItsPathIsSteeredRoundAndTheSoldierArrives) {
  Rifle d(60);
  SceneObject& prop = d.s.Object("Crate", {0, 1, 45});
  prop.layer = kPropLayer;
  prop.AddComponent<BoxCollider>().size = {3, 2, 3};
  float widest = 0;
  for (int f = 0; f < 1200 && !d.c->shootingStarted; ++f) {
    d.s.Frame();
    Vec3 p = d.soldier->transform().position();
    widest = std::max(widest, std::abs(p.x));
    // Half the crate, 1.5, plus the capsule's radius of 0.4: the soldier's centre must stay out of
    // that square in each frame. The same 1.9 is the least detour that clears the crate sideways.
    ASSERT_FALSE(std::abs(p.x) < 1.5f + 0.4f && std::abs(p.z - 45) < 1.5f + 0.4f) << "walked through the prop";
  }
  EXPECT_GT(widest, 1.9f) << "the path bends round the prop";
  EXPECT_TRUE(d.c->shootingStarted) << "and it arrives";
}

TEST(Infantry, DeathFreezesSilencesAndPlaysTheDeathSoundEvenOutOfPlay) {
  Rifle d(20, /*running=*/false);
  d.s.Frame();
  d.gm->mainGameIsRunning = true;
  // Play is switched on for this call alone and off again before the next frame, so the controller
  // has to notice the death while the level is not running.
  d.health->ReduceHealth(1000, d.tank->transform(), false);  // the blow needs a level in play
  d.gm->mainGameIsRunning = false;
  d.c->rb->isKinematic = false;  // as a ragdoll'd root might be
  d.s.Frame();
  EXPECT_TRUE(d.c->triggerDeath);
  EXPECT_TRUE(d.c->rb->isKinematic);
  EXPECT_FALSE(d.c->thisCollider->enabled());
  EXPECT_TRUE(d.deathSound->isPlaying());
  d.gm->mainGameIsRunning = true;
  // Five seconds in play with the tank in plain sight: a living soldier would fire at once and
  // again after four, leaving the index at 2.
  d.s.Frames(300);
  EXPECT_EQ(d.pool->bulletIndex, 0) << "a dead soldier never fires";
}

TEST(Infantry, BulletsInFlightWhenTheSoldierDiesStillLand) {
  Rifle d(25);
  d.s.Frame();
  ASSERT_EQ(d.pool->bulletIndex, 1);
  // Proves the shot is still on its way when the blow falls; a bullet switches itself off once it
  // lands.
  ASSERT_TRUE(d.bullets[0]->activeSelf());
  d.health->ReduceHealth(1000, d.tank->transform(), false);
  d.s.Frames(30);
  EXPECT_FLOAT_EQ(d.tankHealth->healthAmount, 0.995f);
  EXPECT_FALSE(d.bullets[0]->activeSelf());
  d.s.Frames(600);
  // Checks health instead of the ring's index, which comes back to the same value after three
  // shots.
  EXPECT_FLOAT_EQ(d.tankHealth->healthAmount, 0.995f) << "and no more follow";
}

TEST(Infantry, NothingHappensBeforePlay) {
  // 50 is well beyond 32, so in play this soldier would run from the first frame.
  Rifle d(50, /*running=*/false);
  d.s.Frames(100);
  EXPECT_FALSE(d.c->gettingCloser);
  EXPECT_FLOAT_EQ(d.Distance(), 50.f);
}

struct MixCase {
  int infantry, rocketmen;
  const char* order;  // r rifleman, R rocket soldier, in spawn order
};

class InfantryMixOrder : public ::testing::TestWithParam<MixCase> {};

TEST_P(InfantryMixOrder, RocketSoldiersAreSpreadThroughTheInfantryAfterTheFirstRiflemen) {
  const MixCase& c = GetParam();
  std::string order;
  // Asks about one index at a time, so each answer depends only on that index and the two totals,
  // with no state between calls.
  for (int i = 0; i < c.infantry; ++i) order += InfantryMix::IsRocketman(i, c.infantry, c.rocketmen) ? 'R' : 'r';
  EXPECT_EQ(order, c.order);
}

// The last two cases are out of range: five rocket soldiers among three infantry make all three
// rocket soldiers, and a negative count acts as none.
INSTANTIATE_TEST_SUITE_P(Levels, InfantryMixOrder,
                         ::testing::Values(MixCase{2, 0, "rr"}, MixCase{3, 1, "rrR"}, MixCase{6, 2, "rrRrrR"},
                                           MixCase{7, 3, "rrRrRrR"}, MixCase{12, 6, "rRrRrRrRrRrR"},
                                           MixCase{3, 5, "RRR"}, MixCase{2, -1, "rr"}));

}  // namespace infantry_test
}  // namespace tl
