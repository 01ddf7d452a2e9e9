// Driving the tank: the speed and turn the joystick asks for each frame, the displacement each
// physics step applies, the first-person turret, the crosshair, the ground check with its effects,
// the engine sound and dust, and the avoid sensor.
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TrailRenderer.h"
#include "scripts/GameManager.h"
#include "scripts/JoystickManager.h"
#include "scripts/TankAvoidSensor.h"
#include "scripts/TankController.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace tank_drive_test {

// Frames(n, kStep) gives one physics step per frame, which lets the tests below count steps
// exactly.
constexpr float kStep = 0.02f;  // the physics step

// Shared set-up for the driving tests. Drive builds and starts a level, Hold works the touch
// separately from the joystick's vector, and Box adds obstacles to the current scene, so Drive or
// NewScene must have run before Box is called.
class TankDriveTest : public GameFixture {
 protected:
  // A level in play, the tutorial long done. The joystick's object is inactive so that the tests
  // set its published vector themselves, as if the finger were there.
  GameRig Drive(const std::function<void(GameRig&)>& addBeforeWake = {}) {
    // The order matters: the tutorial flag is stored before the scene that reads it is built, and
    // the hook runs after the rig exists but before it wakes, so that added components are in
    // place at wake-up.
    store->SetInt("tutorial", 1);
    scene = NewScene();
    GameRig rig = GameRig::Build(*scene);
    rig.joystick->object().SetActive(false);
    if (addBeforeWake) addBeforeWake(rig);
    rig.Wake();
    Frames(1);
    rig.gm->PlayBtn();
    return rig;
  }
  // The guards make repeated calls harmless: a second press or a release without a touch sends no
  // event.
  void Hold(bool held) {
    if (held && !input.GetPointer()) input.PointerDown({900, 100});
    if (!held && input.GetPointer()) input.PointerUp();
  }
  // The size is the full extent, so a box 1 high centred at -0.5 has its top at 0. Pass active as
  // false to prepare an obstacle that a test switches on later.
  SceneObject& Box(const std::string& name, Vec3 position, Vec3 size, bool active = true) {
    SceneObject& o = scene->CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<BoxCollider>().size = size;
    o.SetActive(active);
    return o;
  }
};

// ---------------------------------------------------------------- speed and turn per frame

struct SpeedCase {
  const char* name;
  Vec3 mainDir;
  bool held;
  float speedLimit, speedFactor;
  float startSpeed;
  float dt;
  float speed;  // currentSpeed after the frame
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

// Each case runs a single frame from a chosen starting speed, so the expected number shows one
// step of the approach rather than where it ends up.
class TankSpeed : public TankDriveTest, public ::testing::WithParamInterface<SpeedCase> {};

// The speed moves towards its target by a fraction of the gap, rate * dt, held at 1. The rate is
// 10 with a touch and 2 without one, and without a touch the target is 0.
TEST_P(TankSpeed, ApproachesTheJoysticksTargetAtTheRateOfTheTouch) {
  const SpeedCase& c = GetParam();
  GameRig rig = Drive();
  TankController& tank = *rig.tank;
  tank.speedLimit = c.speedLimit;
  tank.speedFactor = c.speedFactor;
  tank.currentSpeed = c.startSpeed;
  rig.joystick->mainDir = c.mainDir;
  Hold(c.held);
  Frames(1, c.dt);
  EXPECT_NEAR(tank.currentSpeed, c.speed, 1e-5f);
  // Full deflection gives 10 / 60, about 0.167 degrees per physics step. The frame's dt does not
  // enter, because the physics steps apply the turn themselves. It follows the joystick even
  // without a touch: the stale case's x of 0.5 still gives 0.083.
  EXPECT_NEAR(tank.rotValue, c.mainDir.x * 10.f / 60.f, 1e-6f)
      << "the hull's turn for each physics step, the same whatever the frame time";
}

// The limit scales the forward target but not reverse: a limit of 0.1 gives 0.1 * 10 / 60
// forwards, while reverse still gets -1 * 10 / 60. With dt 0.2 the fraction would be 2, so it is
// held at 1 and the speed lands on the target without overshooting, 1.3 with the wheel factor.
const SpeedCase kSpeedCases[] = {
    {"FullForwardOneFrame", {0, 0, 1}, true, 1, 1, 0, kFrame, 10.f / 60.f},
    {"AvoidSensorLimitsForward", {0, 0, 1}, true, 0.1f, 1, 0, kFrame, 0.1f / 6.f},
    {"ReverseIsNotLimited", {0, 0, -1}, true, 0.1f, 1, 0, kFrame, -1.f / 6.f},
    {"WheelsRaiseTheTarget", {0, 0, 1}, true, 1, 1.3f, 0, 0.2f, 1.3f},
    {"LongFrameReachesTheTargetAtOnce", {0, 0, 0.5f}, true, 1, 1, 0, 0.2f, 0.5f},
    {"LiftedFingerBrakesSlowly", {0, 0, 0}, false, 1, 1, 1, kFrame, 1.f - 2.f / 60.f},
    {"TouchOnAButtonBrakesAtTheAccelerationRate", {0, 0, 0}, true, 1, 1, 1, kFrame, 1.f - 10.f / 60.f},
    {"StaleJoystickIgnoredWithoutATouch", {0.5f, 0, 1}, false, 1, 1, 0.6f, kFrame, 0.6f - 0.6f * 2.f / 60.f},
    {"TurningWhileDriving", {-1, 0, 0.5f}, true, 1, 1, 0, kFrame, 0.5f * 10.f / 60.f},
};
INSTANTIATE_TEST_SUITE_P(Drive, TankSpeed, ::testing::ValuesIn(kSpeedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rig is built by hand here because Drive would already press Play, and the first half has to
// observe the tank in the menu.
TEST_F(TankDriveTest, HeldForwardConvergesOnFullSpeedAndStaysOutOfPlayBeforeIt) {
  store->SetInt("tutorial", 1);
  scene = NewScene();
  GameRig rig = GameRig::Build(*scene);
  rig.joystick->object().SetActive(false);
  rig.Wake();
  rig.joystick->mainDir = {1, 0, 1};
  Hold(true);
  Run(1.f);
  EXPECT_EQ(rig.tank->currentSpeed, 0.f) << "in the menu the tank takes no input";
  EXPECT_EQ(rig.tank->rotValue, 0.f);
  EXPECT_EQ(rig.tankObject->transform().position(), Vec3(0.f));

  rig.gm->PlayBtn();
  Run(2.f);
  // At 60 frames a second the gap shrinks to 5/6 each frame, so after two seconds almost nothing
  // of it is left and the tolerance is met easily.
  EXPECT_NEAR(rig.tank->currentSpeed, 1.f, 1e-3f);
}

// The flags have to be stored before Drive, since the tank reads them as it is created.
TEST_F(TankDriveTest, TheTankMountsTheGunsStoredAsBoughtWhenCreated) {
  store->SetInt("tankGun1", 1);
  store->SetInt("tankGun2", 2);  // only 1 counts as bought
  GameRig rig = Drive([](GameRig& r) { r.gm->tankGuns.clear(); });  // the tank alone restores them
  EXPECT_FALSE(rig.guns[0]->activeSelf());
  EXPECT_TRUE(rig.guns[1]->activeSelf());
  EXPECT_FALSE(rig.guns[2]->activeSelf());
}

// ---------------------------------------------------------------- physics steps

struct StepCase {
  const char* name;
  Quat start;
  float speed, rotValue;
  Vec3 moved;  // after ten steps
};
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// Sets speed and turn directly and checks the pose after ten physics steps, apart from how the
// joystick produces those values.
class TankStep : public TankDriveTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(TankStep, MovesAndTurnsByTheLatestValuesEveryPhysicsStep) {
  const StepCase& c = GetParam();
  // The heading is set before the rig wakes, so the physics body starts out with it.
  GameRig rig = Drive([&](GameRig& r) { r.tankObject->transform().SetRotation(c.start); });
  rig.gm->Lose();  // out of play: the frame step leaves the values alone, the steps still apply them
  rig.tank->currentSpeed = c.speed;
  rig.tank->rotValue = c.rotValue;
  // Despite its name this holds the fixed time in seconds; the difference is divided by kStep
  // below to get the number of steps.
  double stepsBefore = scene->time.fixedTime;
  Frames(10, kStep);
  // The expected poses are for exactly ten steps, so a different count stops the test here instead
  // of showing up as a wrong position.
  ASSERT_NEAR((scene->time.fixedTime - stepsBefore) / kStep, 10.0, 1e-6);
  Vec3 p = rig.tankObject->transform().position();
  EXPECT_NEAR(p.x, c.moved.x, 1e-3f);
  EXPECT_NEAR(p.y, c.moved.y, 1e-3f);
  EXPECT_NEAR(p.z, c.moved.z, 1e-3f);
  // Each step yaws the hull about its own up axis.
  Quat expected = c.start * math::AngleAxis(10 * c.rotValue, math::Up);
  // The yaw stands on the right of the starting rotation, which applies it in the hull's own
  // frame. On the left it would turn about the world's up, and the tilted case would tell the two
  // apart.
  EXPECT_LT(math::Angle(rig.tankObject->transform().rotation(), expected), 0.05f);
  EXPECT_FLOAT_EQ(rig.tank->currentSpeed, c.speed);
}

const Quat kTilted = math::AngleAxis(30, math::Forward);  // rolled onto one track
// Speed is distance per physics step, not per second: 0.5 over ten steps is 5 units. Pitched up by
// 30 degrees, those 5 units split into 5 * sin 30 = 2.5 up and 5 * cos 30 = 4.330127 forward.
const StepCase kStepCases[] = {
    {"ForwardHalfAUnitPerStep", math::Identity, 0.5f, 0, {0, 0, 5}},
    {"AlongTheHullsHeading", math::AngleAxis(90, math::Up), 0.5f, 0, {5, 0, 0}},
    {"Backwards", math::Identity, -0.25f, 0, {0, 0, -2.5f}},
    {"TurnsRightOnThreeDegreesAStep", math::Identity, 0, 3, {0, 0, 0}},
    {"TurnsLeft", math::AngleAxis(45, math::Up), 0, -2, {0, 0, 0}},
    {"ATiltedHullTurnsAboutItsOwnUp", kTilted, 0, 3, {0, 0, 0}},
    {"APitchedHullDrivesUphill", math::AngleAxis(-30, math::Right), 0.5f, 0, {0, 2.5f, 4.330127f}},
};
INSTANTIATE_TEST_SUITE_P(Drive, TankStep, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TankDriveTest, TheTankKeepsRollingAfterTheLevelEnds) {
  GameRig rig = Drive();
  rig.joystick->mainDir = {0.5f, 0, 1};
  Hold(true);
  Run(0.5f, kStep);
  float speed = rig.tank->currentSpeed, turn = rig.tank->rotValue;
  ASSERT_GT(speed, 0.5f);
  rig.gm->Win();
  Vec3 before = rig.tankObject->transform().position();
  // Lifting the finger would brake the tank during play, so an unchanged speed shows that the
  // frame step no longer alters it.
  Hold(false);
  Frames(5, kStep);
  EXPECT_FLOAT_EQ(rig.tank->currentSpeed, speed) << "no braking once play has stopped";
  EXPECT_FLOAT_EQ(rig.tank->rotValue, turn);
  // Five steps cover 5 * speed along the path. The bound of 4.5 leaves room because the tank is
  // turning, which makes the straight-line distance a little shorter.
  EXPECT_GT(math::Distance(rig.tankObject->transform().position(), before), 4.5f * speed);
}

TEST_F(TankDriveTest, TracksShowAnOffsetProportionalToTheSpeed) {
  MeshRenderer *left = nullptr, *right = nullptr;
  GameRig rig = Drive([&](GameRig& r) {
    left = &scene->CreateObject("TrackL", &r.tankObject->transform()).AddComponent<MeshRenderer>();
    right = &scene->CreateObject("TrackR", &r.tankObject->transform()).AddComponent<MeshRenderer>();
    r.tank->chainRenderer1 = left;
    r.tank->chainRenderer2 = right;
    // The offset is speed times chainSpeed, 0.4 * 0.5 = 0.2. Six frames are run because an
    // accumulating offset would have grown to 1.2 by then.
    r.tank->chainSpeed = 0.5f;
  });
  rig.gm->Lose();
  rig.tank->currentSpeed = 0.4f;
  Frames(6, kStep);
  EXPECT_NEAR(left->mainTextureOffset().y, 0.2f, 1e-6f) << "set, not accumulated";
  EXPECT_NEAR(right->mainTextureOffset().y, 0.2f, 1e-6f);
  EXPECT_EQ(left->mainTextureOffset().x, 0.f);
  EXPECT_TRUE(left->hasOwnMaterial()) << "the track's own material, not the shared one";
}

// ---------------------------------------------------------------- first-person view

TEST_F(TankDriveTest, EnteringFirstPersonFreezesTheHullAndLeavingFreesIt) {
  GameRig rig = Drive();
  rig.joystick->mainDir = {1, 0, 1};
  Hold(true);
  Run(0.5f);
  ASSERT_GT(rig.tank->currentSpeed, 0.5f);
  rig.gm->CameraStateButton();
  // No frame has run since the button, so the switch itself must clear speed and turn. Otherwise
  // the next physics steps would still apply the old values.
  EXPECT_EQ(rig.tank->currentSpeed, 0.f);
  EXPECT_EQ(rig.tank->rotValue, 0.f);
  EXPECT_TRUE(rig.tankBody->isKinematic);

  rig.joystick->mainDir = {1, 0, 1};  // now it aims instead of driving
  Vec3 at = rig.tankObject->transform().position();
  Quat facing = rig.tankObject->transform().rotation();
  Run(0.5f);
  EXPECT_EQ(rig.tank->currentSpeed, 0.f);
  EXPECT_LT(math::Distance(rig.tankObject->transform().position(), at), 1e-4f);
  EXPECT_LT(math::Angle(rig.tankObject->transform().rotation(), facing), 1e-3f);

  // The second press returns to driving. The speed must still be 0, showing that joystick input
  // given while aiming was not stored up as drive.
  rig.gm->CameraStateButton();
  EXPECT_FALSE(rig.tankBody->isKinematic);
  EXPECT_EQ(rig.tank->currentSpeed, 0.f);
}

struct AimCase {
  const char* name;
  Vec3 mainDir;
  float seconds;
  float yaw;    // of the turret, about its own up axis
  float pitch;  // currentTurretAngle
};
void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

// Each case holds one deflection for a set time in first person and then reads the resulting yaw
// and pitch.
class TankAim : public TankDriveTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(TankAim, TheJoystickTurnsTheTurretAndPitchesTheGunWithinItsLimits) {
  const AimCase& c = GetParam();
  GameRig rig = Drive();
  rig.gm->CameraStateButton();
  rig.joystick->mainDir = c.mainDir;
  Run(c.seconds);
  TankController& tank = *rig.tank;
  EXPECT_NEAR(tank.currentTurretAngle, c.pitch, 1e-3f);
  Quat expectedYaw = math::AngleAxis(c.yaw, math::Up);
  // Rotations are compared rather than Euler angles, because a yaw of -200 may read back as 160
  // although the turret stands the same way.
  EXPECT_LT(math::Angle(tank.turretBody->localRotation(), expectedYaw), 0.01f)
      << "turret yaw " << tank.turretBody->localEulerAngles().y;
  EXPECT_LT(math::Angle(tank.turret->localRotation(), math::AngleAxis(c.pitch, math::Right)), 0.01f);
  // A negative angle raises the muzzle.
  EXPECT_NEAR(tank.output->forward().y, std::sin(-c.pitch * math::Deg2Rad), 1e-3f);
}

// Both axes move at 10 degrees a second at full deflection. Three seconds would give 30 degrees of
// pitch, which stops at -20 going up and at 10 going down, while yaw runs on: 20 seconds to the
// left is -200.
const AimCase kAimCases[] = {
    {"RightTurnsTenDegreesASecond", {1, 0, 0}, 0.1f, 1.f, 0},
    {"LeftHasNoLimit", {-1, 0, 0}, 20.f, -200.f, 0},
    {"UpRaisesTheGunToTwenty", {0, 0, 1}, 3.f, 0, -20},
    {"DownLowersItToTen", {0, 0, -1}, 3.f, 0, 10},
    {"HalfUpForASecond", {0, 0, 0.5f}, 1.f, 0, -5},
};
INSTANTIATE_TEST_SUITE_P(Aim, TankAim, ::testing::ValuesIn(kAimCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TankDriveTest, BackInThirdPersonTheTurretAndGunEaseHome) {
  GameRig rig = Drive();
  rig.gm->CameraStateButton();
  rig.joystick->mainDir = {1, 0, 1};
  Run(3.f);
  ASSERT_NEAR(rig.tank->currentTurretAngle, -20.f, 1e-3f);
  rig.gm->CameraStateButton();
  rig.joystick->mainDir = {0, 0, 0};
  Quat turretBefore = rig.tank->turretBody->localRotation();
  Frames(1);
  // Each frame removes a fraction dt of what is left: -20 * 59/60 is about -19.67.
  EXPECT_NEAR(rig.tank->currentTurretAngle, -20.f * (1.f - kFrame), 1e-4f);
  EXPECT_LT(math::Angle(rig.tank->turretBody->localRotation(), math::Slerp(turretBefore, math::Identity, kFrame)),
            1e-3f);
  // The decay is slow, so the length of this run matters. After about 600 frames the 20 degrees
  // have shrunk to roughly 0.0008, just under the 0.001 allowed; a noticeably shorter run would
  // fail.
  Run(10.f);
  EXPECT_NEAR(rig.tank->currentTurretAngle, 0.f, 1e-3f);
  EXPECT_LT(math::Angle(rig.tank->turretBody->localRotation(), math::Identity), 0.05f);
}

// ---------------------------------------------------------------- crosshair, sound and dust

TEST_F(TankDriveTest, TheCrosshairEasesTowardsWhatTheGunPointsAt) {
  Camera* cam = nullptr;
  GameRig rig = Drive([&](GameRig&) {
    SceneObject& c = scene->CreateObject("MainCamera");
    c.transform().SetPosition({0, 2, -10});
    cam = &c.AddComponent<Camera>();
  });
  // The box is 1 deep and centred at z = 10, so the gun's ray meets its near face at 9.5, the
  // point projected to the screen below.
  SceneObject& target = Box("Target", {0, 0, 10}, {4, 4, 1});
  Frames(1);  // the physics world takes the box in
  Transform& crosshair = *rig.tank->crosshair;
  // Starting from the origin makes one frame's easing simply 2/60 of the target position.
  crosshair.SetPosition({0, 0, 0});
  Frames(1);
  Vec3 s = cam->WorldToScreenPoint({0, 0, 9.5f});
  Vec3 expected = s * (2.f / 60.f);
  EXPECT_NEAR(crosshair.position().x, expected.x, 0.05f);
  EXPECT_NEAR(crosshair.position().y, expected.y, 0.05f);
  EXPECT_NEAR(crosshair.position().z, expected.z, 0.01f);

  // With nothing within reach it eases towards the ray's far end, where the gun points, instead
  // of staying where it was.
  target.SetActive(false);
  Vec3 eased = crosshair.position();
  // The ray reaches 100 units, so its end stands in for a hit when nothing is there.
  Vec3 farEnd = cam->WorldToScreenPoint(rig.tank->output->position() + rig.tank->output->forward() * 100.f);
  Frames(3);
  // Repeats the easing once per frame: each pass closes 2/60 of the gap that remains, so the three
  // steps cannot be merged into a single 6/60.
  for (int i = 0; i < 3; ++i) eased += (farEnd - eased) * (2.f / 60.f);
  EXPECT_NEAR(crosshair.position().x, eased.x, 0.05f);
  EXPECT_NEAR(crosshair.position().y, eased.y, 0.05f);
  EXPECT_GT(glm::length(Vec2(crosshair.position()) - Vec2(s)), 1.f) << "it left the old aim point";
}

struct SoundCase {
  const char* name;
  float speed;
  float volume;
  float dust;
};
void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class TankSound : public TankDriveTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TankSound, EngineVolumeAndDustFollowTheSpeed) {
  const SoundCase& c = GetParam();
  GameRig rig = Drive();
  // Without a touch the tank would brake towards 0 at this rate, and the frame would change the
  // speed under test before the sound is read.
  rig.tank->stoppingSpeed = 0;  // the speed holds where it is set
  rig.tank->currentSpeed = c.speed;
  Frames(1);
  EXPECT_NEAR(rig.tank->audioSource2->volume, c.volume, 1e-5f);
  EXPECT_NEAR(rig.dusts1[0]->emissionRate, c.dust, 1e-4f);
  EXPECT_NEAR(rig.dusts2[0]->emissionRate, c.dust, 1e-4f);
}

const SoundCase kSoundCases[] = {
    {"AtRest", 0, 0.03f, 0},
    {"FullSpeed", 1, 0.23f, 2.5f},
    {"Reverse", -1, 0.23f, 2.5f},
    {"HalfTheThreshold", 10, 1, 25},
    {"AtTheThreshold", 20, 1, 50},
    {"BeyondTheThreshold", 40, 1, 50},
};
INSTANTIATE_TEST_SUITE_P(Drive, TankSound, ::testing::ValuesIn(kSoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- ground contact

class TankGround : public TankDriveTest {
 protected:
  // Drive must come before Box because it creates the scene the ground goes into. The extra frame
  // lets the physics world take the ground in before a ray is cast.
  void SetUp() override {
    TankDriveTest::SetUp();
    rig = Drive();
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});  // its top at y = 0
    Frames(1);
  }
  // Puts the tank at rest at a point and runs the frame whose frame step casts the ground ray
  // from there. The tank is switched off while it is carried, as its own physics step moves it
  // from where the physics world last had it.
  void PlaceAt(Vec3 p) {
    rig.tank->SetEnabled(false);
    rig.tankObject->transform().SetPosition(p);
    // Clears any falling speed left from an earlier placement, so that a test measures just the
    // pull from this height.
    rig.tankBody->SetVelocity(Vec3(0.f));
    // With the tank off, this frame lets the physics world take over the new position; the next
    // one then starts from there.
    Frames(1, kStep);
    rig.tank->SetEnabled(true);
    Frames(1, kStep);
  }
  GameRig rig;
};

TEST_F(TankGround, GroundContactSwitchesSkidMarksAndDustOnlyOnAChange) {
  struct Stage {
    const char* what;
    Vec3 at;
    bool onGround;
  };
  // The order is part of the test, since a miss keeps the state of the stage before it. One miss
  // follows an off state and one an on state. The ground ends at x = 10, so a ray at x = 50 finds
  // nothing.
  const Stage stages[] = {
      {"exactly one unit above counts as on the ground", {0, 1, 0}, true},
      {"one and a half above is off the ground", {0, 1.5f, 0}, false},
      {"a ray that misses keeps the state off", {50, 1, 0}, false},
      {"half a unit above", {0, 0.5f, 0}, true},
      {"a ray that misses keeps the state on", {50, 1, 0}, true},
  };
  for (const Stage& s : stages) {
    PlaceAt(s.at);
    EXPECT_EQ(rig.tank->onGround, s.onGround) << s.what;
    EXPECT_EQ(rig.tank->skidIsOn, s.onGround) << s.what;
    EXPECT_EQ(rig.skids1[0]->emitting, s.onGround) << s.what;
    EXPECT_EQ(rig.skids2[0]->emitting, s.onGround) << s.what;
    EXPECT_EQ(rig.groundDust->isPlaying(), s.onGround) << s.what;
  }
}

TEST_F(TankGround, SkidMarksLeftOffByTheSceneStayOffUntilAChange) {
  // The marks are turned off behind the tank's back. If the tank wrote its state every frame, the
  // second skid would go off as well; that it stays on shows that switching happens just on a
  // change of contact.
  rig.skids1[0]->emitting = false;
  PlaceAt({0, 1.5f, 0});  // off the ground, as the flags already say: nothing is switched
  EXPECT_FALSE(rig.skids1[0]->emitting);
  EXPECT_TRUE(rig.skids2[0]->emitting) << "as authored";
}

struct PullCase {
  const char* name;
  float height;
  float groundForce;
  float mass;
  float force;  // downward
};
void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }

class TankPull : public TankGround, public ::testing::WithParamInterface<PullCase> {};

// Above one unit the force is height * groundForce, and mass then divides it. For the heavy hull:
// 3 * 10 = 30, over mass 2 and one step of 0.02, gives a downward speed of 0.3.
TEST_P(TankPull, AboveOneUnitTheHullIsPulledDownInProportionToItsHeight) {
  const PullCase& c = GetParam();
  rig.tank->groundForce = c.groundForce;
  rig.tankBody->mass = c.mass;
  PlaceAt({0, c.height, 0});  // the frame step adds the force
  Frames(1, kStep);           // the next physics step applies it
  float expectedSpeed = c.force / c.mass * kStep;
  EXPECT_NEAR(-rig.tankBody->velocity().y, expectedSpeed, 0.02f * expectedSpeed + 1e-6f)
      << "a continuous force over one step, not an impulse";
  // A force of 0 in the table doubles as the mark of the case that stands on the ground.
  EXPECT_EQ(rig.tank->onGround, c.force == 0);
}

TEST_F(TankGround, ALongFramePullsInEveryPhysicsStepItHolds) {
  // At about 17 frames per second each frame holds three physics steps; the hull found high at
  // the frame's ground check is pulled in all three, as it would be at 50 frames per second.
  PlaceAt({0, 1.5f, 0});
  // The last frame of PlaceAt has asked for the pull but no physics step has applied it yet, so
  // this reading is the velocity before it. Three steps at 15 then add 3 * 15 * 0.02 = 0.9
  // downward; a pull applied in one step alone would add 0.3.
  Vec3 before = rig.tankBody->velocity();
  Frames(1, 3 * kStep);
  EXPECT_NEAR(before.y - rig.tankBody->velocity().y, 3 * 15.f * kStep, 0.02f * 3 * 15.f * kStep);
}

const PullCase kPullCases[] = {
    {"OneAndAHalfUnits", 1.5f, 10, 1, 15},
    {"ThreeUnitsHeavyHull", 3, 10, 2, 30},
    {"StrongerPull", 2, 40, 4, 80},
    {"OnTheGroundNoPull", 1, 10, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Ground, TankPull, ::testing::ValuesIn(kPullCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- avoid sensor

TEST_F(TankDriveTest, AvoidSensorLimitsUntilTheFirstOccupantLeaves) {
  GameRig rig = Drive([&](GameRig& r) {
    SceneObject& nose = scene->CreateObject("Nose", &r.tankObject->transform());
    nose.transform().SetLocalPosition({0, 0, 3});
    auto& trigger = nose.AddComponent<BoxCollider>();
    // As a trigger the volume reports the rocks without pushing against them. It spans z from 2 to
    // 4 in front of the hull, and both rocks lie within it.
    trigger.isTrigger = true;
    trigger.size = {2, 2, 2};
    nose.AddComponent<TankAvoidSensor>().tankController = r.tank;
  });
  // Both rocks start inactive, so each one's entry happens in the step after it is switched on and
  // the limit can be checked between them.
  SceneObject& a = Box("RockA", {0, 0, 3}, {1, 1, 1}, false);
  SceneObject& b = Box("RockB", {0.5f, 0, 3.5f}, {1, 1, 1}, false);
  Frames(2, kStep);
  EXPECT_FLOAT_EQ(rig.tank->speedLimit, 1.f);

  a.SetActive(true);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(rig.tank->speedLimit, 0.1f);
  b.SetActive(true);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(rig.tank->speedLimit, 0.1f);
  a.SetActive(false);
  Frames(1, kStep);
  EXPECT_FLOAT_EQ(rig.tank->speedLimit, 1.f) << "no count of occupants: the first to leave restores full speed";

  rig.joystick->mainDir = {0, 0, 1};
  b.SetActive(false);
  // Within the next step B leaves and A enters. Leaving restores 1 and entering sets 0.1, so the
  // drive check below relies on the entry having the last word.
  a.SetActive(true);
  Frames(1, kStep);
  Hold(true);
  rig.tank->currentSpeed = 0;
  // At a touch rate of 10, a frame of 0.2 closes the whole gap, so the speed equals the limited
  // target of 0.1 after one frame.
  Frames(1, 0.2f);
  EXPECT_NEAR(rig.tank->currentSpeed, 0.1f, 1e-5f) << "forward drive held to a tenth";
}

}  // namespace tank_drive_test
}  // namespace tl::test
