// The first-run tutorial played through: armed by a store without the key, the zone the tank
// drives into, the turret sensor that waits for the first-person view, the shots, the switch back
// that ends it, and the cover image with a hole that dims the screen around a control.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scripts/CutoutMaskUI.h"
#include "scripts/GameManager.h"
#include "scripts/JoystickManager.h"
#include "scripts/TankController.h"
#include "scripts/TurretSensor.h"
#include "scripts/TutZone.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace tutorial_test {

// The step given to Frames and Run in the driving and shooting parts. DriveIntoTheZone counts its
// distance in steps of this length.
constexpr float kStep = 0.02f;

// Each call of Tutorial builds a fresh scene and points zone and antitankTut at its objects, so a
// test that starts the program several times must use the rig of the latest call.
class TutorialTest : public GameFixture {
 protected:
  // The first level with the tutorial's zone ahead of the tank (z 8 to 12) and its turret sensor
  // around the tutorial's anti-tank target (at z 40). A visitor, if tagged, waits inside the
  // zone (or the sensor) from the start.
  GameRig Tutorial(const char* zoneVisitorTag = nullptr, const char* sensorVisitorTag = "Enemy") {
    scene = NewScene();
    GameRig rig = GameRig::Build(*scene);
    // A trigger meets colliders, so the tank needs one before it can set off the zone.
    rig.tankObject->AddComponent<BoxCollider>();
    rig.tank->stoppingSpeed = 0;  // a speed set by the test holds

    zone = &scene->CreateObject("TutZone");
    zone->transform().SetPosition({0, 0, 10});
    Trigger(*zone);
    TutZone& z = zone->AddComponent<TutZone>();
    antitankTut = &scene->CreateObject("AntitankTut");
    // It starts inactive, so finding it active later shows that the zone has acted.
    antitankTut->SetActive(false);
    z.antitankTut = antitankTut;
    z.bottomPanel = rig.bottomPanel;
    z.gameManager = rig.gm;

    rig.turretSensor->transform().SetPosition({0, 0, 40});
    Trigger(*rig.turretSensor);
    TurretSensor& t = rig.turretSensor->AddComponent<TurretSensor>();
    t.joystickPanel = rig.joystickPanel;
    t.shootBtn = rig.shootBtn;
    t.joystickManager = rig.joystick;
    t.gameManager = rig.gm;

    if (zoneVisitorTag) Visitor(zoneVisitorTag, {0, 0, 10});
    if (sensorVisitorTag) Visitor(sensorVisitorTag, {0, 0, 40});
    // Waking comes last, when the components, their references and the visitors are all in place.
    rig.Wake();
    return rig;
  }
  // The box reaches 2 units each way from its object: z 8 to 12 for the zone at 10, and z 38 to 42
  // for the sensor at 40.
  static void Trigger(SceneObject& o) {
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 4, 4};
  }
  // Being kinematic, the body is not moved by gravity or contacts, so the visitor stays inside the
  // trigger for the whole test.
  SceneObject& Visitor(const char* tag, Vec3 at) {
    SceneObject& v = scene->CreateObject(std::string("Visitor") + tag);
    v.tag = tag;
    v.transform().SetPosition(at);
    v.AddComponent<PhysicsBody>().isKinematic = true;
    v.AddComponent<BoxCollider>();
    return v;
  }
  // The distance is 40 steps of 0.25, which is 10 units. It comes out exactly because Tutorial
  // sets stoppingSpeed to 0. The two frames after the stop leave time for the contact to be
  // handled.
  void DriveIntoTheZone(GameRig& rig) {
    rig.tank->currentSpeed = 0.25f;
    Frames(40, kStep);  // ten units ahead
    rig.tank->currentSpeed = 0;
    Frames(2, kStep);
  }
  // Reads each hint's own active flag in the order of rig.hands. In the full run, index 0 is on at
  // the start, 1 after the zone, 3 after the turret sensor and 4 after a shot, while 2 is on from
  // the start until the sensor acts.
  std::vector<bool> Hints(const GameRig& rig) const {
    std::vector<bool> out;
    for (SceneObject* h : rig.hands) out.push_back(h->activeSelf());
    return out;
  }

  SceneObject *zone = nullptr, *antitankTut = nullptr;
};

using Shown = std::vector<bool>;

// The steps build on each other: the zone must act before the first switch to first-person, and
// the sensor before the shots, because each list of hints is the result of the step before.
TEST_F(TutorialTest, PlayedThroughFromZoneToTheSwitchBack) {
  GameRig rig = Tutorial();
  Frames(1);
  rig.gm->PlayBtn();
  EXPECT_TRUE(rig.gm->tutorial);
  EXPECT_FALSE(rig.bottomPanel->activeSelf());
  EXPECT_FALSE(rig.shootBtn->activeSelf());
  EXPECT_FALSE(rig.firstSpawner->activeSelf());
  // Gives the tutorial 1.1 seconds to bring up its objects and first hints before they are
  // checked.
  Run(1.1f, kStep);
  EXPECT_TRUE(rig.tutStuff->activeSelf());
  EXPECT_TRUE(rig.tutUI->activeSelf());
  EXPECT_EQ(Hints(rig), (Shown{true, false, true, false, false}));
  EXPECT_TRUE(rig.joystickPanel->activeSelf()) << "the target sits in the sensor, but the sensor is not on yet";

  DriveIntoTheZone(rig);
  EXPECT_TRUE(antitankTut->activeSelf());
  EXPECT_TRUE(rig.bottomPanel->activeSelf());
  EXPECT_FALSE(zone->activeSelf()) << "the zone acts once";
  EXPECT_EQ(Hints(rig), (Shown{false, true, true, false, false}));
  EXPECT_FALSE(rig.shootBtn->activeSelf());

  rig.gm->CameraStateButton();  // into first-person: the sensor wakes and finds the target inside
  EXPECT_EQ(Hints(rig), (Shown{false, false, true, false, false}));
  // The direction and the ring are set by hand so that there is something to clear. Left at zero
  // and hidden, they would pass the checks below even if the sensor did nothing.
  rig.joystick->mainDir = {0.7f, 0, 0};
  rig.ring->SetActive(true);
  Frames(2, kStep);
  EXPECT_FALSE(rig.joystickPanel->activeSelf());
  EXPECT_TRUE(rig.shootBtn->activeSelf());
  EXPECT_EQ(rig.joystick->mainDir, Vec3(0.f)) << "the joystick is cleared for the fire button";
  EXPECT_FALSE(rig.ring->activeSelf());
  EXPECT_FALSE(rig.turretSensor->activeSelf());
  EXPECT_EQ(Hints(rig), (Shown{false, false, false, true, false}));

  // The first shot moves the hint from index 3 to index 4, and the two after it must leave it
  // there.
  for (int shot = 0; shot < 3; ++shot) {
    rig.tank->Shoot();
    Run(0.5f, kStep);
    EXPECT_EQ(Hints(rig), (Shown{false, false, false, false, true})) << "after shot " << shot;
  }

  rig.gm->CameraStateButton();  // back to third-person: the end
  EXPECT_FALSE(rig.gm->tutorial);
  EXPECT_EQ(Hints(rig), (Shown{false, false, false, false, false}));
  EXPECT_TRUE(rig.joystickPanel->activeSelf());
  EXPECT_TRUE(rig.firstSpawner->activeSelf());
  EXPECT_TRUE(rig.shootBtn->activeSelf());
  EXPECT_TRUE(rig.bottomPanel->activeSelf());

  rig.tank->Shoot();
  Run(0.2f, kStep);
  EXPECT_EQ(Hints(rig), (Shown{false, false, false, false, false})) << "shots no longer touch the hints";
}

// The sensor normally shows the fire button. Here both presses come with no frame between them, so
// the sensor has no step in first-person to find its target, and the button must come from the end
// of the tutorial itself.
TEST_F(TutorialTest, TwoViewPressesAtTheZoneEndItBeforeTheTurretStepAndLeaveAFireButton) {
  GameRig rig = Tutorial();
  Frames(1);
  rig.gm->PlayBtn();
  DriveIntoTheZone(rig);
  rig.gm->CameraStateButton();
  rig.gm->CameraStateButton();
  // These frames give the sensor its chance to act late. The joystick panel still being on shows
  // that it did not.
  Frames(3, kStep);
  EXPECT_FALSE(rig.gm->tutorial);
  EXPECT_TRUE(rig.shootBtn->activeSelf()) << "the end of the tutorial always hands over the fire button";
  EXPECT_TRUE(rig.hands[2]->activeSelf()) << "the turret hint keeps its authored state";
  EXPECT_FALSE(rig.turretSensor->activeSelf());
  EXPECT_TRUE(rig.joystickPanel->activeSelf());
  EXPECT_TRUE(rig.firstSpawner->activeSelf());
}

// Goes through three starts: the first ends the tutorial without a save, the second is armed again
// and ends it with a save, and the third is not armed.
TEST_F(TutorialTest, UnsavedEndRunsTheTutorialAgainOnTheNextStart) {
  GameRig rig = Tutorial();
  Frames(1);
  rig.gm->PlayBtn();
  rig.gm->CameraStateButton();
  rig.gm->CameraStateButton();
  // Without a real end here, the tutorial running on the next start would prove nothing.
  ASSERT_FALSE(rig.gm->tutorial);

  RestartProgram();  // closed before anything saved
  GameRig again = Tutorial();
  Frames(1);
  EXPECT_TRUE(again.gm->tutorial);
  again.gm->CameraStateButton();
  again.gm->CameraStateButton();
  again.gm->ChangeCoin(0);  // any save takes the key along

  RestartProgram();
  GameRig third = Tutorial();
  Frames(1);
  EXPECT_FALSE(third.gm->tutorial);
}

// The value is stored only when hasKey is true, so the 0 in the first row never reaches the store,
// while the 0 in KeyZero does.
struct KeyCase {
  const char* name;
  bool hasKey;
  int value;
  bool armed;
};
// GoogleTest finds this by its name and argument type, and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TutorialKey : public TutorialTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TutorialKey, OnlyTheKeysPresenceDecides) {
  const KeyCase& c = GetParam();
  // The level is saved in every case, so the case without the key still has a store with something
  // in it. Save must come before RestartProgram, which drops what was only set.
  store->SetInt("currentLevel", 1);
  if (c.hasKey) store->SetInt("tutorial", c.value);
  store->Save();
  // The second start shows that merely starting, without ending the tutorial, does not change the
  // answer: with no key it is armed both times.
  for (int start = 0; start < 2; ++start) {
    RestartProgram();
    GameRig rig = Tutorial();
    Run(1.1f);
    EXPECT_EQ(rig.gm->tutorial, c.armed) << "start " << start;
    EXPECT_EQ(rig.tutStuff->activeSelf(), c.armed) << "start " << start;
    EXPECT_EQ(rig.bottomPanel->activeSelf(), !c.armed);
    EXPECT_EQ(rig.firstSpawner->activeSelf(), !c.armed);
  }
}

// Stored values of 0, 1 and 7 give the same result, so a check of the value instead of the key's
// presence would fail at least one row.
const KeyCase kKeyCases[] = {
    {"NoKeyArmsEveryStart", false, 0, true},
    {"KeyZero", true, 0, false},
    {"KeyOne", true, 1, false},
    {"KeySeven", true, 7, false},
};
// The lambda's result becomes part of the test's name, so each name must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialKey, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TagCase {
  const char* name;
  bool atTheZone;  // else at the turret sensor
  const char* tag;
  bool acts;
};
void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TutorialTriggerTag : public TutorialTest, public ::testing::WithParamInterface<TagCase> {};

// Only one trigger gets a visitor. The nullptr for the other also replaces Tutorial's default
// Enemy, which would otherwise set off the sensor in the zone cases.
TEST_P(TutorialTriggerTag, EachTriggerAnswersOnlyItsOwnTag) {
  const TagCase& c = GetParam();
  GameRig rig = Tutorial(c.atTheZone ? c.tag : nullptr, c.atTheZone ? nullptr : c.tag);
  Frames(1);
  rig.gm->PlayBtn();
  if (!c.atTheZone) rig.gm->CameraStateButton();  // the sensor is on from the first-person switch
  Frames(3, kStep);
  // The tank is never driven here, so a visitor tagged Soldier takes its place in the zone.
  if (c.atTheZone) {
    EXPECT_EQ(antitankTut->activeSelf(), c.acts);
    EXPECT_EQ(zone->activeSelf(), !c.acts);
    EXPECT_EQ(rig.hands[1]->activeSelf(), c.acts);
    EXPECT_EQ(rig.bottomPanel->activeSelf(), c.acts);
  } else {
    // A single view press does not end the tutorial, so the fire button can only have come from
    // the sensor.
    EXPECT_EQ(rig.shootBtn->activeSelf(), c.acts);
    EXPECT_EQ(rig.joystickPanel->activeSelf(), !c.acts);
    EXPECT_EQ(rig.hands[3]->activeSelf(), c.acts);
    EXPECT_EQ(rig.turretSensor->activeSelf(), !c.acts);
  }
}

const TagCase kTagCases[] = {
    {"ZoneTakesTheTank", true, "Soldier", true},
    {"ZoneIgnoresAnEnemy", true, "Enemy", false},
    {"ZoneIgnoresUntagged", true, "Untagged", false},
    {"SensorTakesAnEnemy", false, "Enemy", true},
    {"SensorIgnoresTheTank", false, "Soldier", false},
    {"SensorIgnoresAProp", false, "Prop", false},
};
INSTANTIATE_TEST_SUITE_P(Tutorial, TutorialTriggerTag, ::testing::ValuesIn(kTagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the cover with a hole

TEST_F(TutorialTest, CutoutCoverDrawsOutsideItsMaskOnly) {
  scene = NewScene();
  SceneObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  SceneObject& hole = scene->CreateObject("Hole", &canvas.transform());
  hole.AddComponent<RectTransform>().sizeDelta = {60, 60};  // x 610..670 on a 1280 x 720 screen
  // With raycastTarget on, the hole's own image could answer the hit at its centre, where the test
  // expects nothing.
  hole.AddComponent<Image>().raycastTarget = false;
  hole.AddComponent<Mask>().showMaskGraphic = false;
  SceneObject& coverObj = scene->CreateObject("Cover", &hole.transform());
  auto& rt = coverObj.AddComponent<RectTransform>();
  // Anchors are fractions of the parent's rectangle. With a hole 60 wide starting at x 610, -30
  // gives 610 - 1800 = -1190 and 30 gives 610 + 1800 = 2410, well beyond both edges of the screen.
  rt.anchorMin = {-30, -30};  // far past the hole on every side
  rt.anchorMax = {30, 30};
  CutoutMaskUI& cover = coverObj.AddComponent<CutoutMaskUI>();
  scene->WakeAll();
  Frames(1);

  UiSystem& ui = *scene->Get<UiSystem>();
  // The rectangles must be laid out before Hit can compare points with them.
  ui.Layout();
  EXPECT_EQ(ui.Hit({640, 360}), nullptr) << "inside the hole the cover is not drawn";
  EXPECT_EQ(ui.Hit({700, 360}), &coverObj);
  EXPECT_EQ(ui.Hit({100, 600}), &coverObj);

  UiMaterial masked;
  // Equal with reference 1 passes inside the mask. Turning only the comparison into NotEqual, with
  // the same reference, passes exactly where the mask did not write.
  masked.stencilComp = UiMaterial::Equal;
  masked.stencilRef = 1;
  UiMaterial drawn = cover.MaterialForRendering(masked);
  EXPECT_EQ(drawn.stencilComp, UiMaterial::NotEqual);
  EXPECT_EQ(drawn.stencilRef, 1) << "the mask's reference is kept";
  EXPECT_EQ(masked.stencilComp, UiMaterial::Equal) << "a copy is changed, not the material it was given";
}

}  // namespace tutorial_test
}  // namespace tl::test
