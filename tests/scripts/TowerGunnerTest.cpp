// The tower gunner: woken only by the tank entering its sensor, it turns its spine onto the tank
// within its shooting distance and sounds a shot at once and then every 1.4 seconds; it never
// hurts the tank, lets go when the tank is destroyed, and at death its laser goes out. While it
// aims, its laser sight meets the tank.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/LaserSensor.h"
#include "scripts/forces/TowermanControllerEnemy.h"
#include "scripts/forces/sensors/TowermanEnemySensor.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace tower_gunner_test {

constexpr int kTankLayer = 8;
constexpr int kSensorLayer = 13;

// A gunner 6 up at the origin; its sensor is a sphere of radius 20 round the tower, its shooting
// distance 40. The tank starts 100 south.
struct Tower {
  CombatScene s;
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
  HealthControllerPlayer* tankHealth = nullptr;
  SceneObject* gunner = nullptr;
  TowermanControllerEnemy* c = nullptr;
  HealthControllerEnemy* health = nullptr;
  SceneObject* laser = nullptr;
  SceneObject* spine = nullptr;
  AudioSource* sound = nullptr;
  SphereCollider* sensorVolume = nullptr;
  int shots = 0;
  bool wasPlaying = false;

  Tower() {
    gm = &s.Manager();
    tank = &s.Target("Tank", {0, 0, -100}, "Soldier", {3, 2, 5});
    tank->layer = kTankLayer;
    tankHealth = &tank->AddComponent<HealthControllerPlayer>();
    gunner = &s.Object("Gunner", {0, 6, 0});
    gunner->tag = "Enemy";
    health = &gunner->AddComponent<HealthControllerEnemy>();
    health->hasHealthCanvas = false;
    spine = &s.Object("Spine", {0, 7, 0}, &gunner->transform());
    laser = &s.Object("Laser", {0, 7, 0}, &spine->transform());
    sound = &gunner->AddComponent<AudioSource>();
    sound->clip = "click";
    SceneObject& sensor = s.Object("Sensor", {0, 0, 0});
    sensor.layer = kSensorLayer;
    auto& body = sensor.AddComponent<PhysicsBody>();
    body.isKinematic = true;
    body.useGravity = false;
    sensorVolume = &sensor.AddComponent<SphereCollider>();
    sensorVolume->radius = 20;
    sensorVolume->isTrigger = true;
    auto& watcher = sensor.AddComponent<TowermanEnemySensor>();
    c = &gunner->AddComponent<TowermanControllerEnemy>();
    c->shootingDistance = 40;
    c->spine = &spine->transform();
    c->laser = laser;
    c->sensorAudioSource = sound;
    c->healthController = health;
    c->sensorCollider = sensorVolume;
    watcher.controller = c;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      s.Frame();
      bool playing = sound->isPlaying();
      shots += playing && !wasPlaying;
      wasPlaying = playing;
    }
  }
  void Until(double t) {
    while (s.Now() + Time::kDueSlack < t) Frames(1);
  }
  void TankAt(Vec3 p) { tank->transform().SetPosition(p); }
  float SpineToTank() const {
    Vec3 to = glm::normalize(tank->transform().position() - gunner->transform().position());
    return glm::dot(spine->transform().forward(), to);
  }
};

TEST(TowerGunner, ATankOutsideTheSensorIsNeverEngagedEvenWithinRange) {
  Tower t;
  t.TankAt({0, 0, -30});  // within 40, outside the sensor's 20
  t.Frames(200);
  EXPECT_FALSE(t.c->soldierIsNear);
  EXPECT_EQ(t.shots, 0);
}

TEST(TowerGunner, WakesOnEntryFiresAtOnceThenEvery1Point4SecondsAndNeverHurts) {
  Tower t;
  t.Frames(2);
  t.TankAt({0, 0, -15});
  t.Frames(2);
  ASSERT_TRUE(t.c->soldierIsNear);
  EXPECT_FALSE(t.sensorVolume->enabled()) << "the sensor switches itself off";
  EXPECT_EQ(t.c->shootingTarget.Get(), &t.tank->transform());
  EXPECT_EQ(t.shots, 1) << "the first shot in the first engaged frame";
  double first = t.s.Now();
  t.Until(first + 1.35);
  EXPECT_EQ(t.shots, 1);
  t.Until(first + 1.45);
  EXPECT_EQ(t.shots, 2);
  t.Until(first + 4.3);
  EXPECT_EQ(t.shots, 4);
  EXPECT_GT(t.SpineToTank(), 0.999f) << "the spine tracks the tank";
  EXPECT_FLOAT_EQ(t.tankHealth->healthAmount, 1.f) << "sound only";
}

TEST(TowerGunner, BeyondItsRangeItHoldsFireAndResumesWithoutTheSensor) {
  Tower t;
  t.Frames(2);
  t.TankAt({0, 0, -15});
  t.Frames(2);
  ASSERT_EQ(t.shots, 1);
  t.TankAt({0, 0, -60});
  float delta = t.c->shootDelta;
  t.Frames(300);
  EXPECT_EQ(t.shots, 1) << "neither fired at";
  EXPECT_FLOAT_EQ(t.c->shootDelta, delta) << "time out of range does not count";
  EXPECT_TRUE(t.c->soldierIsNear) << "it stays engaged and waits";
  t.TankAt({0, 0, -30});  // back within 40, still outside the sensor
  t.Frames(120);
  EXPECT_EQ(t.shots, 2);
  EXPECT_GT(t.SpineToTank(), 0.99f);
}

TEST(TowerGunner, ASecondSoldierEnteringWhileEngagedChangesNothing) {
  Tower t;
  t.Frames(2);
  t.TankAt({0, 0, -15});
  t.Frames(2);
  SceneObject& other = t.s.Target("Other", {0, 0, 5}, "Soldier");
  other.layer = kTankLayer;
  t.Frames(5);
  EXPECT_EQ(t.c->shootingTarget.Get(), &t.tank->transform());
}

TEST(TowerGunner, ADestroyedTankIsLetGoAndTheSensorListensAgain) {
  Tower t;
  t.Frames(2);
  t.TankAt({0, 0, -15});
  t.Frames(2);
  t.tank->tag = "Untagged";
  t.Frames(1);
  EXPECT_FALSE(t.c->soldierIsNear);
  EXPECT_TRUE(t.sensorVolume->enabled());
  t.Frames(200);
  EXPECT_EQ(t.shots, 1);
}

TEST(TowerGunner, WhileItAimsItsLaserEndsOnTheTankAndOtherwiseLiesAlongTheRifle) {
  Tower t;
  // As on the authored gunner: the sight rides on the rifle's muzzle, well above the point the
  // spine turns about, and looks no farther than its own length.
  SceneObject& sight = t.s.Object("Sight", {0, 8.5f, 0}, &t.spine->transform());
  SceneObject& head = t.s.Object("LaserHead", Vec3(0.f), &sight.transform());
  auto& sensor = sight.AddComponent<LaserSensor>();
  sensor.laserHead = &head.transform();
  sensor.layerMask.value = 1u << kTankLayer;
  sensor.laserLength = 45;
  t.c->laser = &sight;
  t.Frames(2);
  t.TankAt({0, 0, -18});  // inside the sensor: the rifle, parallel to the spine, would pass over it
  t.Frames(60);
  ASSERT_TRUE(t.c->soldierIsNear);
  ASSERT_GT(t.SpineToTank(), 0.999f);
  Vec3 end = head.transform().position();
  EXPECT_LT(std::fabs(end.z + 18), 2.6f) << "the beam ends on the tank's 5-long hull, not at " << end.z;
  EXPECT_LT(std::fabs(end.y), 1.1f) << "the beam ends on the tank's 2-high hull, not at " << end.y;

  t.TankAt({0, 0, -60});  // out of range: it stays engaged but aims at nothing
  t.Frames(2);
  EXPECT_GT(glm::dot(sight.transform().forward(), t.spine->transform().forward()), 0.9999f)
      << "back along the rifle";
  EXPECT_LT(glm::length(head.transform().position() - sight.transform().position()), 45.01f)
      << "no longer than the laser itself";
}

TEST(TowerGunner, KilledWhileEngagedItsLaserGoesOutAndItFallsSilent) {
  Tower t;
  t.Frames(2);
  t.TankAt({0, 0, -15});
  t.Frames(2);
  t.health->ReduceHealth(5000, t.tank->transform(), true);
  t.Frames(1);
  EXPECT_TRUE(t.c->triggerDeath);
  EXPECT_FALSE(t.laser->activeSelf());
  t.Frames(300);
  EXPECT_EQ(t.shots, 1);
}

}  // namespace tower_gunner_test
}  // namespace tl
