// The carrier and the jeep: patrol between the level's points, notice the tank through the sensor,
// the three distance bands, fire only on a clear line at each kind's rate, give up, and the wreck
// sequence. Each case runs on both kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "scripts/BulletControllerEnemy.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/HummerControllerEnemy.h"
#include "scripts/HummerSensorEnemy.h"
#include "scripts/Rotator.h"
#include "scripts/forces/APCcontrollerEnemy.h"
#include "scripts/forces/sensors/APCsensorEnemy.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace armoured_car_test {

// A templated fixture builds one enemy car, a tank and a small ring of pooled bullets in a scene,
// and the typed tests advance that scene and read the controller's public state. A fight begins
// either through the sensor, when the tank is moved into its sphere, or through Engage, which
// hands the target over directly. From then on the controller acts by itself in physics steps, and
// the tests change only positions, tags, walls or health. Shots are inferred from the bullet
// manager's index, which the fixture samples once per Frame.
constexpr int kTankLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kWallLayer = 18;
constexpr int kBullets = 4;

struct Carrier {
  using Controller = APCcontrollerEnemy;
  using Sensor = APCsensorEnemy;
  static constexpr int kStepsPerShot = 8;  // 0.15 s of 0.02 s steps, first below zero at the 8th
};
struct Jeep {
  using Controller = HummerControllerEnemy;
  using Sensor = HummerSensorEnemy;
  // 16 steps of 0.02 s put 0.32 s between shots, twice the carrier's 0.16 s.
  static constexpr int kStepsPerShot = 16;
};

// A level in play with patrol points, the tank far to the north and one car at the origin facing
// north, its sensor a 20-unit sphere.
template <class Kind>
struct CarRange {
  CombatScene s;
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
  SceneObject* car = nullptr;
  typename Kind::Controller* controller = nullptr;
  HealthControllerEnemy* health = nullptr;
  Collider* sensor = nullptr;
  BoxCollider* hull = nullptr;
  BulletManagerEnemy* bullets = nullptr;
  MeshRenderer* paint = nullptr;
  SceneObject *explosion = nullptr, *fire = nullptr;
  // Held as Ref rather than raw pointers so that the wreck test can still ask for the rotators
  // after they are destroyed and get null. Stays empty for the carrier.
  std::vector<Ref<Rotator>> wheels;
  int shots = 0;
  int lastIndex = 0;

  // The positions become levelPoints in the same order, so the controller's currentPoint is an
  // index into this vector. The default point lies 100 units behind the car, away from the tank.
  explicit CarRange(std::vector<Vec3> patrol = {{0, 0, -100}}) {
    gm = &s.Manager();
    for (size_t i = 0; i < patrol.size(); ++i)
      gm->levelPoints.push_back(&s.Object("Point" + std::to_string(i), patrol[i]).transform());
    tank = &s.Target("Tank", {0, 0, 200}, "Soldier", {3, 2, 5});
    tank->layer = kTankLayer;
    tank->AddComponent<HealthControllerPlayer>();

    car = &s.Object("Car");
    car->tag = "Enemy";
    car->layer = kEnemyLayer;
    auto& body = car->AddComponent<PhysicsBody>();
    body.isKinematic = true;
    body.useGravity = false;
    body.mass = 1000;
    hull = &car->AddComponent<BoxCollider>();
    hull->size = {2, 2, 4};
    hull->isTrigger = true;
    health = &car->AddComponent<HealthControllerEnemy>();
    health->hasHealthCanvas = false;
    controller = &car->AddComponent<typename Kind::Controller>();
    controller->speed = 0.2f;
    controller->turnSpeed = 3;
    controller->thisCollider = hull;
    // The mask holds the tank's layer and the walls' layer but not the car's own layer 9, so its
    // hull and sensor cannot count as obstacles to its own line of fire.
    controller->layerMask = LayerMask{(1u << kTankLayer) | (1u << kWallLayer)};
    controller->force = 5000;
    controller->torqueForce = 2000;
    controller->burnedMat = "Burned";
    SceneObject& gun = s.Object("Gun", {0, 2, 0}, &car->transform());
    controller->gun = &gun.transform();
    controller->gunOutput = &s.Object("Muzzle", {0, 2, 2}, &gun.transform()).transform();
    for (const char* n : {"Front", "Left", "Right"}) s.Object(n, {0, 1, 2}, &car->transform());
    controller->frontSensor = s.scene().Find("Car/Front") ? &s.scene().Find("Car/Front")->transform() : nullptr;
    controller->leftSensor = &s.scene().Find("Car/Left")->transform();
    controller->rightSensor = &s.scene().Find("Car/Right")->transform();
    SceneObject& sensorObject = s.Object("Sensor", {0, 0, 0}, &car->transform());
    sensorObject.layer = kEnemyLayer;
    auto& sphere = sensorObject.AddComponent<SphereCollider>();
    sphere.radius = 20;
    sphere.isTrigger = true;
    sensor = &sphere;
    // The two are linked both ways: the sensor needs the controller to report the tank to, and the
    // controller needs the collider so that the sensor can be armed again after a target is
    // dropped.
    sensorObject.AddComponent<typename Kind::Sensor>().enemyController = controller;
    controller->sensorCollider = sensor;
    SceneObject& body3d = s.Object("Hull", {0, 1, 0}, &car->transform());
    paint = &body3d.AddComponent<MeshRenderer>();
    paint->materialName = "EnemySand";
    controller->thisRenderer.push_back(paint);
    explosion = &s.Object("Explosion", {0, 1, 0}, &car->transform());
    explosion->SetActive(false);
    fire = &s.Object("Fire", {0, 1, 0}, &car->transform());
    fire->SetActive(false);
    controller->explosionParticle = explosion;
    controller->fireParticle = fire;
    // The branch is discarded at compile time for the carrier, whose controller therefore needs no
    // wheelRotators member.
    if constexpr (std::is_same_v<Kind, Jeep>) {
      for (int i = 0; i < 4; ++i) {
        auto& r = s.Object("Wheel" + std::to_string(i), {0, 0.5f, 0}, &car->transform()).AddComponent<Rotator>();
        r.rotationSpeed = 360;
        r.targetAxis = {1, 0, 0};
        wheels.push_back(&r);
        controller->wheelRotators.push_back(&r);
      }
    }
    SceneObject& ring = s.Object("Bullets", {0, -50, 0});
    bullets = &ring.AddComponent<BulletManagerEnemy>();
    for (int i = 0; i < kBullets; ++i) {
      SceneObject& b = s.Object("Bullet" + std::to_string(i), {0, -50, 0}, &ring.transform());
      auto& flight = b.AddComponent<BulletControllerEnemy>();
      flight.bulletspeed = 0;  // they stay at the muzzle: the test counts shots, not hits
      b.SetActive(false);
      bullets->bullets.push_back(&b);
    }
    controller->bulletManager = bullets;
  }
  // One frame, counting the shots fired in it.
  void Frame() {
    s.Frame();
    // The index wraps at kBullets, so the difference is taken modulo 4: going from 3 to 0 gives (0
    // - 3 + 4) % 4 = 1 shot. This holds only while fewer than four shots leave in one frame.
    shots += (bullets->bulletIndex - lastIndex + kBullets) % kBullets;
    lastIndex = bullets->bulletIndex;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `steps` more physics steps have run (60 frames a second, 50 steps).
  void Steps(int steps) {
    // The 0.001 s margin absorbs rounding in the summed step times. From 1.00, Steps(1) aims at
    // 1.019 and stops once the clock reads 1.02; without the margin a sum a hair short of 1.02
    // would cost an extra step.
    double end = s.scene().time.fixedTime + steps * 0.02 - 0.001;
    while (s.scene().time.fixedTime < end) Frame();
  }
  void TankAt(Vec3 p) { tank->transform().SetPosition(p); }
  Vec3 CarAt() const { return car->transform().position(); }
  // Bypasses the sensor, so a fight can start outside its 20-unit radius, as the bands at 44 to 60
  // units need.
  void Engage(Vec3 tankAt) {
    TankAt(tankAt);
    controller->SetTarget(tank->transform());
  }
  // Spans 20 units in x and 10 in y but is only 1 thick in z, so it blocks a line of fire that
  // runs north. Its layer is in the controller's mask.
  SceneObject& Wall(Vec3 at) {
    SceneObject& w = s.Object("Wall", at);
    w.layer = kWallLayer;
    w.AddComponent<BoxCollider>().size = {20, 10, 1};
    return w;
  }
};

// Empty on purpose: each test builds its own CarRange, because the patrol points differ between
// tests and the band test needs a fresh car for every row.
template <class Kind>
class ArmouredCarTest : public ::testing::Test {};
using Kinds = ::testing::Types<Carrier, Jeep>;
class KindNames {
 public:
  // GoogleTest calls this for each type to name the suite instance; without it the two kinds would
  // appear as 0 and 1.
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, Carrier> ? "Carrier" : "Jeep";
  }
};
TYPED_TEST_SUITE(ArmouredCarTest, Kinds, KindNames);

TYPED_TEST(ArmouredCarTest, WhileTheTankIsFarItDrivesToItsPointAndHaltsAtTheStoppingDistance) {
  CarRange<TypeParam> r;
  r.Frames(60 * 12);
  EXPECT_FALSE(r.controller->engaged);
  EXPECT_NEAR(r.CarAt().z, -70.f, 0.5f) << "halts 30 units short of its only point";
  EXPECT_EQ(r.controller->currentPoint, 0);
  EXPECT_EQ(r.shots, 0);
}

TYPED_TEST(ArmouredCarTest, APatrolPointReachedWithinTwentyUnitsHandsOverToAnotherPoint) {
  CarRange<TypeParam> r({{0, 0, -40}, {40, 0, 0}, {-40, 0, 0}});
  // With its default value the car halts 30 units from a point, outside the 20-unit handover
  // range, and would never move on.
  r.controller->stoppingDistance = 0;
  std::vector<int> visited;
  for (int i = 0; i < 60 * 40; ++i) {
    r.Frame();
    // Only changes are recorded, so indices 0, 0, 2, 2, 1 become 0, 2, 1, and three entries mean
    // two handovers.
    if (visited.empty() || visited.back() != r.controller->currentPoint) visited.push_back(r.controller->currentPoint);
  }
  ASSERT_GE(visited.size(), 3u) << "the car never moved on from its first points";
  for (size_t i = 1; i < visited.size(); ++i) EXPECT_NE(visited[i], visited[i - 1]);
}

TYPED_TEST(ArmouredCarTest, TheSensorTakesOnlyASoldierAndSwitchesItselfOff) {
  CarRange<TypeParam> r;
  SceneObject& cow = r.s.Target("Cow", {0, 0, 200}, "Untagged");
  // On the tank's layer, so that the tag is what tells the cow from the tank.
  cow.layer = kTankLayer;
  r.Frame();
  cow.transform().SetPosition({0, 0, 5});
  r.Steps(2);
  EXPECT_FALSE(r.controller->engaged) << "an untagged body in the volume is ignored";
  EXPECT_TRUE(r.sensor->enabled());
  // About 11 units from the origin, well within the sphere.
  r.TankAt({5, 0, 10});
  r.Steps(2);
  EXPECT_TRUE(r.controller->engaged);
  EXPECT_EQ(r.controller->shootingTarget.Get(), &r.tank->transform());
  EXPECT_FALSE(r.sensor->enabled());
}

TYPED_TEST(ArmouredCarTest, TheDistanceBandsDecideMovementAimAndFire) {
  struct Band {
    float distance;
    bool moves, fires, engagedAfter;
  };
  // The pairs 44 and 45, 59 and 60 pin the edges: fire stops at exactly 45 and pursuit ends at
  // exactly 60.
  const Band bands[] = {{20, true, true, true}, {30, true, true, true}, {44, true, true, true},
                        {45, true, false, true}, {59, true, false, true}, {60, false, false, false}};
  for (const Band& b : bands) {
    SCOPED_TRACE("distance " + std::to_string(b.distance));
    CarRange<TypeParam> r;
    r.controller->stoppingDistance = 0;
    r.Frame();
    // A start at 40 degrees separates the three outcomes: aiming east raises the yaw, returning to
    // rest lowers it, and giving up leaves it alone. From 0, rest and no movement would look the
    // same.
    r.controller->gun->SetLocalRotation(math::Euler(0, 40, 0));
    r.Engage({b.distance, 0, 0});  // to the east, while the car faces north
    Vec3 before = r.CarAt();
    // One step is enough to see a shot, because the countdown starts at 0.
    r.Steps(1);
    EXPECT_EQ(math::Distance(r.CarAt(), before) > 0.1f, b.moves);
    EXPECT_EQ(r.shots > 0, b.fires);
    EXPECT_EQ(r.controller->engaged, b.engagedAfter);
    if (!b.engagedAfter) {
      EXPECT_TRUE(r.sensor->enabled()) << "giving up arms the sensor again";
    }
    float turretYaw = math::EulerAngles(r.controller->gun->localRotation()).y;
    if (b.fires) {
      EXPECT_GT(turretYaw, 40.f) << "the turret swings towards the tank in the east";
    } else if (b.engagedAfter) {
      EXPECT_LT(turretYaw, 40.f) << "the turret returns to rest";
    } else {
      EXPECT_NEAR(turretYaw, 40.f, 0.01f);
    }
  }
}

TYPED_TEST(ArmouredCarTest, InsideThirtyUnitsItKeepsItsHeadingAndBeyondItTurnsToTheTank) {
  CarRange<TypeParam> r;
  r.Frame();
  r.Engage({20, 0, 0});
  // Even 20 steps of 0.2 units north only stretch the distance to about 20.4, so the car stays
  // inside the 30-unit band throughout.
  r.Steps(20);
  Vec3 f = r.car->transform().forward();
  EXPECT_NEAR(f.x, 0.f, 1e-3f) << "still heading north";
  EXPECT_GT(f.z, 0.99f);
  r.controller->stoppingDistance = 0;
  // Placed relative to the car, which may have moved. In 30 steps it covers at most 6 units, so
  // the distance stays above 30 and it keeps turning.
  r.TankAt(r.CarAt() + Vec3(40, 0, 0));
  r.Steps(30);
  EXPECT_GT(r.car->transform().forward().x, 0.5f) << "turned towards the tank";
}

TYPED_TEST(ArmouredCarTest, ItKeepsToItsOwnLevelWhileItApproachesAndCirclesATankStandingHigher) {
  CarRange<TypeParam> r;
  r.controller->stoppingDistance = 0;
  r.Frame();
  // The tank stands 3 units higher; a heading taken straight at it would pitch the car up and make
  // it climb.
  r.Engage({10, 3, 40});
  r.Steps(400);  // in, round and out again more than once
  EXPECT_NEAR(r.CarAt().y, 0.f, 1e-3f);
  EXPECT_NEAR(r.car->transform().forward().y, 0.f, 1e-3f);
}

TYPED_TEST(ArmouredCarTest, ItFiresInTheFirstClearStepThenAtItsRateAndABlockedLinePausesTheCountdown) {
  CarRange<TypeParam> r;
  // Standing still keeps the distance at 35, inside the firing band, so only the wall can
  // interrupt the fire.
  r.controller->speed = 0;
  r.Frame();
  r.Engage({0, 0, 35});
  r.Steps(1);
  EXPECT_EQ(r.shots, 1) << "the countdown starts at 0";
  r.Steps(TypeParam::kStepsPerShot * 3);
  EXPECT_EQ(r.shots, 4);
  float held = r.controller->shootDelta;
  SceneObject& wall = r.Wall({0, 1, 20});
  r.Steps(TypeParam::kStepsPerShot * 3);
  EXPECT_EQ(r.shots, 4) << "no fire through a wall";
  EXPECT_FLOAT_EQ(r.controller->shootDelta, held) << "the countdown waits while the line is blocked";
  r.s.scene().Destroy(wall);
  r.Frame();
  // The frame before may already have run one step, but a second shot would need two whole
  // intervals, so exactly one is due.
  r.Steps(TypeParam::kStepsPerShot);
  EXPECT_EQ(r.shots, 5);
}

TYPED_TEST(ArmouredCarTest, ATankNoLongerTaggedSoldierIsDroppedAndTheSensorArmedAgain) {
  CarRange<TypeParam> r;
  r.Frame();
  r.Engage({0, 0, 25});
  r.Steps(3);
  int shots = r.shots;
  r.tank->tag = "Untagged";
  r.Steps(1);
  EXPECT_FALSE(r.controller->engaged);
  EXPECT_TRUE(r.sensor->enabled());
  EXPECT_EQ(r.controller->shootingTarget.Get(), &r.tank->transform()) << "the last target is kept";
  // Longer than the slower kind's 16-step interval, so a car still firing would show at least one
  // more shot.
  r.Steps(20);
  EXPECT_EQ(r.shots, shots);
}

TYPED_TEST(ArmouredCarTest, ATargetThatIsDestroyedIsDroppedRatherThanFollowed) {
  CarRange<TypeParam> r;
  r.Frame();
  r.Engage({0, 0, 25});
  r.Steps(2);
  r.s.scene().Destroy(*r.tank);
  r.Frame();
  r.Steps(2);
  EXPECT_FALSE(r.controller->engaged);
  EXPECT_TRUE(r.sensor->enabled());
}

// The order is pinned by sampling between the stages: first the explosion with the old paint, then
// burned paint without fire, then fire while the body is still free, and last the frozen body.
TYPED_TEST(ArmouredCarTest, TheWreckSequenceRunsOnceInOrderAndLeavesAFrozenSolidWreck) {
  CarRange<TypeParam> r;
  SceneObject& killer = r.s.Object("Killer", {30, 0, 0});
  r.Frame();
  r.Engage({0, 0, 25});
  r.Steps(2);
  r.health->ReduceHealth(5000, killer.transform(), true);
  Vec3 diedAt = r.CarAt();
  int shots = r.shots;
  r.Steps(1);
  double t0 = r.s.Now();
  // The template keyword is required because the type of r depends on TypeParam.
  auto* body = r.car->template GetComponent<PhysicsBody>();
  EXPECT_TRUE(r.controller->triggerDeath);
  EXPECT_TRUE(r.explosion->activeSelf());
  EXPECT_FALSE(r.fire->activeSelf());
  // The body must stop being kinematic before an impulse can lift it, which the height check
  // further down relies on.
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FALSE(r.hull->isTrigger) << "made solid at death";
  EXPECT_EQ(r.car->tag, "Untagged");
  EXPECT_EQ(r.paint->materialName, "EnemySand");
  if constexpr (std::is_same_v<TypeParam, Jeep>) {
    ASSERT_EQ(r.wheels.size(), 4u);
    for (auto& w : r.wheels) EXPECT_EQ(w.Get(), nullptr) << "the wheels' rotators are gone";
    EXPECT_EQ(r.car->template GetComponentInChildren<Rotator>(true), nullptr);
  }
  r.s.Until(t0 + 0.12);
  EXPECT_EQ(r.paint->materialName, "Burned");
  EXPECT_FALSE(r.fire->activeSelf());
  r.s.Until(t0 + 0.62);
  EXPECT_TRUE(r.fire->activeSelf());
  EXPECT_FALSE(body->isKinematic);
  EXPECT_GT(r.CarAt().y, diedAt.y) << "lifted by the impulse";
  r.s.Until(t0 + 4.65);
  EXPECT_TRUE(body->isKinematic) << "frozen where it lies";
  Vec3 frozen = r.CarAt();
  r.Frames(60);
  EXPECT_EQ(r.CarAt(), frozen);
  EXPECT_EQ(r.shots, shots) << "a dead car neither moves, aims nor fires";
  EXPECT_FALSE(r.hull->isTrigger);
}

TYPED_TEST(ArmouredCarTest, WithASinglePatrolPointTheNewPickIsThatPointAgain) {
  // The point is 10 units away, already within the 20-unit handover range, so a new pick is due at
  // once. A pick that insisted on a different index could never finish here.
  CarRange<TypeParam> r({{0, 0, 10}});
  r.controller->stoppingDistance = 0;
  r.Frames(30);
  EXPECT_EQ(r.controller->currentPoint, 0);
  EXPECT_EQ(r.controller->totalPoints, 1);
}

TYPED_TEST(ArmouredCarTest, WithNoPatrolPointsItWaitsForItsSensorInsteadOfFailing) {
  // Passed explicitly, since leaving the argument out would bring in the default point.
  CarRange<TypeParam> r(std::vector<Vec3>{});
  r.Frames(30);
  EXPECT_EQ(r.CarAt(), Vec3(0.f));
  EXPECT_NE(r.controller->ValidateAuthoring().find("levelPoints"), std::string::npos);
  r.TankAt({0, 0, 10});
  r.Steps(2);
  EXPECT_TRUE(r.controller->engaged);
}

TYPED_TEST(ArmouredCarTest, MissingReferencesAreNamedByTheLoadCheck) {
  CarRange<TypeParam> r;
  // ValidateAuthoring returns an empty string when all is set, otherwise a text that contains the
  // missing field's name.
  EXPECT_EQ(r.controller->ValidateAuthoring(), "");
  r.controller->sensorCollider = nullptr;
  EXPECT_NE(r.controller->ValidateAuthoring().find("sensorCollider"), std::string::npos);
  auto* sensor = r.s.scene().Find("Car/Sensor")->template GetComponent<typename TypeParam::Sensor>();
  // The sensor checks only its own references, so it still passes while the controller's
  // sensorCollider is null.
  EXPECT_EQ(sensor->ValidateAuthoring(), "");
  r.s.scene().Find("Car/Sensor")->template GetComponent<SphereCollider>()->SetEnabled(true);
  sensor->enemyController = nullptr;
  EXPECT_NE(sensor->ValidateAuthoring().find("enemyController"), std::string::npos);
}

}  // namespace armoured_car_test
}  // namespace tl
