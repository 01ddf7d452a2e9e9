// The helicopter: it waits with its rotor still until the tank drives into its sensor, spins up,
// climbs 70 units straight up, flies level at the tank while turning to face it, hangs and fires
// its two guns in turn within range (effects only), and when killed falls burning, pushed
// forward, until its ground ray meets the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/Rotator.h"
#include "scripts/forces/HelicopterControllerEnemy.h"
#include "scripts/forces/sensors/HelicopterSensorEnemy.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace helicopter_test {

constexpr int kTankLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kGroundLayer = 11;
constexpr int kPieceLayer = 14;
constexpr int kSensorLayer = 20;

struct Tuning {
  float addingSpeedAmount = 1200;  // a one-second spin-up
  float landingSpeed = 3;
  float chopperMoveSpeed = 1;
  float shootTime = 0.26f;
  float sensorScale = 200;  // a sensor radius of 100: firing distance 110
};

// A helicopter on the ground at the origin, facing +z, and the tank far away on the ground.
struct Airfield {
  CombatScene s;
  SceneObject* heli = nullptr;
  HelicopterControllerEnemy* chopper = nullptr;
  HealthControllerEnemy* health = nullptr;
  Rotator* spinner = nullptr;
  SceneObject *sensor = nullptr, *explosion = nullptr, *crash = nullptr, *tank = nullptr;
  SphereCollider* sensorCollider = nullptr;
  ParticleEffect *gun1 = nullptr, *gun2 = nullptr;
  MeshRenderer* hull = nullptr;
  PhysicsBody* part = nullptr;
  HealthControllerPlayer* tankHealth = nullptr;

  explicit Airfield(Tuning tuning = {}, Vec3 tankAt = {0, 0, 300}) {
    s.Manager();
    PhysicsWorld* physics = s.scene().Get<PhysicsWorld>();
    // As in the game: the hull passes through the ground (only its ray finds it) and the sensor
    // notices nothing but the tank.
    physics->IgnoreLayerCollision(kEnemyLayer, kGroundLayer);
    for (int layer = 0; layer < 32; ++layer)
      if (layer != kTankLayer) physics->IgnoreLayerCollision(kSensorLayer, layer);
    SceneObject& ground = s.Object("Ground");
    ground.layer = kGroundLayer;
    ground.tag = "Ground";
    ground.AddComponent<GroundCollider>();

    heli = &s.Target("Helicopter", {0, 0, 0}, "Enemy", {2.6f, 2.4f, 7});
    heli->layer = kEnemyLayer;
    heli->GetComponent<BoxCollider>()->center = {0, 1.8f, 0};
    PhysicsBody* body = heli->GetComponent<PhysicsBody>();
    body->useGravity = true;
    body->mass = 3000;
    health = &heli->AddComponent<HealthControllerEnemy>();
    health->hasHealthCanvas = false;
    health->killCount = false;
    hull = &s.Object("Hull", {0, 1.8f, 0}, &heli->transform()).AddComponent<MeshRenderer>();
    hull->materialName = "EnemySand";
    SceneObject& rotor = s.Object("Rotor", {0, 3.4f, 0}, &heli->transform());
    spinner = &rotor.AddComponent<Rotator>();
    spinner->rotationSpeed = 1200;
    spinner->stopRotating = true;
    sensor = &s.Object("Sensor", {0, 0, 0}, &heli->transform());
    sensor->layer = kSensorLayer;
    sensor->transform().SetLocalScale(Vec3(tuning.sensorScale));
    sensorCollider = &sensor->AddComponent<SphereCollider>();
    sensorCollider->isTrigger = true;
    gun1 = &s.Object("Gun1", {-1.3f, 1, 2}, &heli->transform()).AddComponent<ParticleEffect>();
    gun2 = &s.Object("Gun2", {1.3f, 1, 2}, &heli->transform()).AddComponent<ParticleEffect>();
    for (ParticleEffect* g : {gun1, gun2}) {
      g->playOnAwake = false;
      g->looping = false;
      g->duration = 0.05f;
    }
    explosion = &s.Object("Explosion", {0, 2, 0}, &heli->transform());
    explosion->SetActive(false);
    crash = &s.Object("Crash", {0, 0, 0}, &heli->transform());
    crash->SetActive(false);
    SceneObject& skid = s.Object("Skid", {1.2f, 0.2f, 0}, &heli->transform());
    skid.layer = kPieceLayer;
    skid.AddComponent<BoxCollider>().size = {0.2f, 0.2f, 3};
    part = &skid.AddComponent<PhysicsBody>();
    part->isKinematic = true;
    part->mass = 20;

    chopper = &heli->AddComponent<HelicopterControllerEnemy>();
    chopper->rb = body;
    chopper->rotorRotator = spinner;
    chopper->rotor = &rotor.transform();
    chopper->healthController = health;
    chopper->sensorCollider = sensorCollider;
    chopper->groundMask = LayerMask{1u << kGroundLayer};
    chopper->fallingDis = 3.3f;
    chopper->explosionParticle = explosion;
    chopper->groundExplosion = crash;
    chopper->renderers = {hull};
    chopper->burnedMat = "Burned";
    chopper->partsRb = {part};
    chopper->shootParticle1 = gun1;
    chopper->shootParticle2 = gun2;
    chopper->sensorAudioSource = &s.Object("GunSound", {0, 0, 0}, &heli->transform()).AddComponent<AudioSource>();
    chopper->addingSpeedAmount = tuning.addingSpeedAmount;
    chopper->landingSpeed = tuning.landingSpeed;
    chopper->chopperMoveSpeed = tuning.chopperMoveSpeed;
    chopper->shootTime = tuning.shootTime;
    chopper->forwardForce = 30000;
    sensor->AddComponent<HelicopterSensorEnemy>().controller = chopper;

    tank = &s.Target("Tank", tankAt, "Soldier", {3, 2, 5});
    tank->layer = kTankLayer;
    tankHealth = &tank->AddComponent<HealthControllerPlayer>();
  }

  Vec3 Position() const { return heli->transform().position(); }
  void MoveTank(Vec3 to) { tank->transform().SetPosition(to); }
  // Steps until the helicopter is airborne (or the limit), returning the seconds it took.
  double UntilAirborne(double limit = 30) {
    double start = s.Now();
    while (!chopper->onAir && s.Now() - start < limit) s.Frame();
    return s.Now() - start;
  }
  // Frames between shots, as the guns alternate, over `frames` frames.
  std::vector<int> ShotFrames(int frames) {
    std::vector<int> at;
    bool last = chopper->rightGun;
    for (int f = 0; f < frames; ++f) {
      s.Frame();
      if (chopper->rightGun != last) at.push_back(f);
      last = chopper->rightGun;
    }
    return at;
  }
  void Kill() { health->ReduceHealth(1e6f, tank->transform(), true); }
};

TEST(Helicopter, TheFiringDistanceIsElevenTenthsOfTheSensorRadius) {
  Airfield a(Tuning{.sensorScale = 160});
  a.sensor->transform().SetLocalScale({160, 20, 20});  // only the x scale counts
  a.s.Frame();
  EXPECT_FLOAT_EQ(a.chopper->shootingDis, 160 * 0.5f * 1.1f);
}

TEST(Helicopter, WaitsWithItsRotorStillUntilTheTankEntersItsSensor) {
  Airfield a;
  Quat rest = a.chopper->rotor->localRotation();
  a.s.Until(3);
  EXPECT_FALSE(a.chopper->takeOff);
  EXPECT_FALSE(a.chopper->targetIsNear);
  EXPECT_EQ(a.chopper->currentRotorSpeed, 0);
  EXPECT_TRUE(a.spinner->stopRotating);
  EXPECT_LT(math::Angle(rest, a.chopper->rotor->localRotation()), 1e-3f);
  EXPECT_EQ(a.Position(), Vec3(0.f));

  a.MoveTank({0, 0, 40});
  a.s.Frames(3);
  EXPECT_EQ(a.chopper->shootingTarget.Get(), &a.tank->transform());
  EXPECT_TRUE(a.chopper->targetIsNear);
  EXPECT_FALSE(a.chopper->takeOff);  // the take-off has started and cleared its request
  EXPECT_GT(a.chopper->currentRotorSpeed, 0);
  EXPECT_GT(math::Angle(rest, a.chopper->rotor->localRotation()), 0.1f);
  EXPECT_FALSE(a.sensorCollider->enabled());  // the sensor has done its work
}

TEST(Helicopter, OnlyTheTankWakesIt) {
  Airfield a;
  SceneObject& other = a.s.Target("Soldier", {0, 0, 10}, "Enemy");
  other.layer = kTankLayer;  // a layer the sensor sees, but not the tank's tag
  a.s.Until(1);
  EXPECT_FALSE(a.chopper->targetIsNear);
  EXPECT_EQ(a.chopper->currentRotorSpeed, 0);
  EXPECT_TRUE(a.sensorCollider->enabled());
}

struct SpinUpCase {
  float addingSpeedAmount;
  double seconds;  // maxRotorSpeed / addingSpeedAmount
};

class HelicopterSpinUp : public ::testing::TestWithParam<SpinUpCase> {};

// The rotor gains addingSpeedAmount degrees per second every second up to 1200; only then does
// its own spinner take over and the climb begin.
TEST_P(HelicopterSpinUp, LastsTheTopSpeedOverTheRate) {
  Airfield a(Tuning{.addingSpeedAmount = GetParam().addingSpeedAmount});
  a.MoveTank({0, 0, 40});
  a.s.Frame();
  double woke = a.s.Now();
  while (a.spinner->stopRotating && a.s.Now() - woke < 10) {
    EXPECT_LT(a.Position().y, 1e-4f);  // no climbing during the spin-up
    a.s.Frame();
  }
  EXPECT_NEAR(a.s.Now() - woke, GetParam().seconds, 2.5 * kFrame);
  EXPECT_GE(a.chopper->currentRotorSpeed, 1200);
  a.s.Frames(10);
  EXPECT_GT(a.Position().y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Rates, HelicopterSpinUp,
                         ::testing::Values(SpinUpCase{500, 2.4}, SpinUpCase{1200, 1.0}, SpinUpCase{2400, 0.5}));

TEST(Helicopter, ClimbsStraightUpAndIsAirborneWithinTwoUnitsOfSeventy) {
  Airfield a;
  a.heli->transform().SetPosition({5, 0, -3});
  a.MoveTank({5, 0, 37});
  a.s.Frame();
  float lastY = 0;
  int frame = 0, reached = -1;
  while (!a.chopper->onAir && frame < 3000) {
    Vec3 p = a.Position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.z, -3, 1e-4f);
    EXPECT_GE(p.y, lastY - 1e-4f);
    if (reached < 0 && p.y >= 68) reached = frame;
    lastY = p.y;
    a.s.Frame();
    ++frame;
  }
  ASSERT_TRUE(a.chopper->onAir);
  EXPECT_GE(a.Position().y, 68);
  EXPECT_LT(a.Position().y, 70);
  // It counts as airborne in the frame after it came within 2 units, not later.
  EXPECT_EQ(frame, reached + 1);
}

TEST(Helicopter, WithoutSpinUpRateItNeverLeavesTheGroundButStillDiesThere) {
  Airfield a(Tuning{.addingSpeedAmount = 0});
  a.MoveTank({0, 0, 40});
  a.s.Until(10);
  EXPECT_FALSE(a.chopper->onAir);
  EXPECT_EQ(a.chopper->currentRotorSpeed, 0);
  EXPECT_TRUE(a.spinner->stopRotating);
  a.Kill();
  a.s.Frames(3);
  EXPECT_TRUE(a.chopper->isExploded);
  EXPECT_TRUE(a.chopper->isGrounded);  // killed on the ground, it crashes where it stands
  EXPECT_TRUE(a.crash->activeSelf());
  EXPECT_LT(glm::length(a.Position()), 0.1f);
}

// Airborne with the tank out of range: it keeps its height, moves along its nose and turns the
// nose onto the tank, until it is within range; there it stops and fires.
TEST(Helicopter, FliesLevelAtTheTankThenHangsAndFires) {
  Airfield a(Tuning{.chopperMoveSpeed = 1});
  a.MoveTank({0, 0, 40});
  a.UntilAirborne();
  ASSERT_TRUE(a.chopper->onAir);
  a.MoveTank({150, 0, 0});  // off to the side: the nose has to come round
  float height = a.Position().y;
  float distance = glm::distance(a.Position(), a.tank->transform().position());
  ASSERT_GT(distance, a.chopper->shootingDis);
  int frames = 0;
  while (glm::distance(a.Position(), a.tank->transform().position()) >= a.chopper->shootingDis && frames < 3000) {
    a.s.Frame();
    ++frames;
    EXPECT_NEAR(a.Position().y, height, 1e-3f);
    EXPECT_FALSE(a.gun1->isPlaying() || a.gun2->isPlaying()) << "fired out of range";
  }
  ASSERT_LT(frames, 3000);
  Vec3 toTank = a.tank->transform().position() - a.Position();
  EXPECT_LT(math::Angle(math::ProjectOnPlane(a.heli->transform().forward(), math::Up),
                        math::ProjectOnPlane(toTank, math::Up)),
            20);
  // In range: it holds its place, the first shot comes at once and from the second gun.
  a.s.Frame();
  Vec3 hanging = a.Position();
  EXPECT_TRUE(a.gun2->isPlaying());
  EXPECT_FALSE(a.gun1->isPlaying());
  EXPECT_TRUE(a.chopper->rightGun);
  a.s.Frames(60);
  EXPECT_LT(glm::distance(a.Position(), hanging), 1e-3f);
  EXPECT_EQ(a.tankHealth->healthAmount, 1.f);  // its fire is effects and sound only
}

TEST(Helicopter, AlternatesItsGunsEveryShootTime) {
  Airfield a(Tuning{.shootTime = 0.26f});  // 16 frames at 60 per second
  a.MoveTank({0, 0, 40});
  a.UntilAirborne();
  std::vector<int> shots = a.ShotFrames(200);
  ASSERT_GE(shots.size(), 10u);
  EXPECT_EQ(shots[0], 0);  // the first shot in the first frame in range
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], 16) << "shot " << i;
}

// A sensor radius of 60 gives a firing distance of 66, short of the 70 units it climbs: it can
// never be in range of a tank on the ground, and keeps flying at it without a shot.
TEST(Helicopter, WithASensorTooSmallForItsHeightItNeverFires) {
  Airfield a(Tuning{.sensorScale = 120});
  a.MoveTank({0, 0, 30});
  a.UntilAirborne();
  ASSERT_TRUE(a.chopper->onAir);
  float height = a.Position().y;
  a.s.Until(a.s.Now() + 10);
  EXPECT_FALSE(a.gun1->isPlaying() || a.gun2->isPlaying());
  EXPECT_FALSE(a.chopper->rightGun);
  EXPECT_EQ(a.chopper->shootDelta, 0);
  EXPECT_NEAR(a.Position().y, height, 1e-3f);
  EXPECT_GT(glm::distance(a.Position(), a.tank->transform().position()), a.chopper->shootingDis);
}

TEST(Helicopter, DropsATankThatLostItsTagAndWatchesForItAgain) {
  Airfield a;
  a.MoveTank({0, 0, 40});
  a.UntilAirborne();
  a.s.Frames(5);
  a.tank->tag = "Untagged";  // the tank was destroyed
  a.s.Frame();
  EXPECT_FALSE(a.chopper->targetIsNear);
  EXPECT_TRUE(a.sensorCollider->enabled());
  Vec3 hanging = a.Position();
  a.s.Frames(30);
  EXPECT_EQ(a.Position(), hanging);
  // Driven out and back in with its tag, the tank is taken up again, with no second take-off.
  a.tank->tag = "Soldier";
  a.MoveTank({0, 0, 400});
  a.s.Frames(3);
  EXPECT_FALSE(a.chopper->targetIsNear);
  a.MoveTank({0, 0, 40});
  a.s.Frames(3);
  EXPECT_TRUE(a.chopper->targetIsNear);
  EXPECT_FALSE(a.chopper->takeOff);
}

TEST(Helicopter, KilledInTheAirItBurnsAndFallsForwardToTheGround) {
  Airfield a;
  a.MoveTank({0, 0, 40});
  a.UntilAirborne();
  a.s.Frames(30);  // facing the tank at +z
  Vec3 before = a.Position();
  Vec3 partBefore = a.part->transform().position();
  a.Kill();
  a.s.Frame();
  EXPECT_TRUE(a.chopper->isExploded);
  EXPECT_TRUE(a.spinner->stopRotating);
  EXPECT_TRUE(a.explosion->activeSelf());
  EXPECT_EQ(a.hull->materialName, "Burned");
  EXPECT_FALSE(a.part->isKinematic);
  EXPECT_FALSE(a.chopper->rb->isKinematic);
  // The explosion runs once: a later frame of the dead helicopter does not burn it again.
  a.hull->SetSharedMaterial("Metal");
  a.s.Frames(5);
  EXPECT_EQ(a.hull->materialName, "Metal");
  // The part is thrown away from the hull.
  Vec3 outwards = partBefore - before;
  EXPECT_GT(glm::dot(a.part->velocity(), outwards), 0);

  while (!a.chopper->isGrounded && a.s.Now() < 60) a.s.Frame();
  ASSERT_TRUE(a.chopper->isGrounded);
  EXPECT_LT(a.Position().y, 0.5f);
  EXPECT_GT(a.Position().y, -1.f);
  Vec3 forward = math::ProjectOnPlane(a.heli->transform().forward(), math::Up);
  EXPECT_GT(glm::dot(a.Position() - before, forward), 5) << "pushed forward while falling";
  EXPECT_TRUE(a.chopper->rb->isKinematic);
  EXPECT_TRUE(a.crash->activeSelf());
  // Crashed: nothing moves any more, and the burning goes out three seconds later.
  Vec3 crashed = a.Position();
  double at = a.s.Now();
  a.s.Until(at + 2.9);
  EXPECT_TRUE(a.explosion->activeSelf());
  a.s.Until(at + 3.1);
  EXPECT_FALSE(a.explosion->activeSelf());
  EXPECT_EQ(a.Position(), crashed);
}

TEST(Helicopter, KilledDuringTheClimbItFallsFromWhereItIs) {
  Airfield a(Tuning{.landingSpeed = 0.5f});
  a.MoveTank({0, 0, 40});
  while (a.Position().y < 20 && a.s.Now() < 30) a.s.Frame();
  a.Kill();
  a.s.Frame();
  float top = a.Position().y;
  EXPECT_LT(top, 25);
  a.s.Frames(5);
  EXPECT_LT(a.Position().y, top);  // the climb has ended: it falls
  while (!a.chopper->isGrounded && a.s.Now() < 60) a.s.Frame();
  EXPECT_TRUE(a.chopper->isGrounded);
  EXPECT_FALSE(a.chopper->onAir);
}

TEST(Helicopter, AWreckOnARoofKeepsBeingPushedUntilItsRayFindsTheGround) {
  Airfield a;
  a.MoveTank({0, 0, 40});
  a.UntilAirborne();
  // A wide roof under it, on a layer that is not ground.
  SceneObject& roof = a.s.Object("Roof", {0, 30, 0});
  roof.AddComponent<BoxCollider>().size = {400, 1, 400};
  a.Kill();
  a.s.Until(a.s.Now() + 6);
  Vec3 resting = a.Position();
  EXPECT_GT(resting.y, 29);
  a.s.Until(a.s.Now() + 1);
  EXPECT_FALSE(a.chopper->isGrounded);
  EXPECT_GT(glm::dot(a.Position() - resting, a.heli->transform().forward()), 0.5f) << "still pushed forward";
}

}  // namespace helicopter_test
}  // namespace tl
