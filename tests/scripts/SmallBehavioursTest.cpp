// The small behaviours: the wobble, the minimap marker's disc, the laser's end point, the ring,
// the list toggle, the test switches, the frame-time display and its F1 switch.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiSystem.h"
#include "scripts/CameraMinimap.h"
#include "scripts/CustomizedLists.h"
#include "scripts/LaserLineFollower.h"
#include "scripts/LaserSensor.h"
#include "scripts/MobileUtileScript.h"
#include "scripts/OJig.h"
#include "scripts/ScreamManager.h"
#include "scripts/ShownWithDebugOverlay.h"
#include "scripts/StayInside.h"
#include "scripts/TestCanvas.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace small_behaviours_test {

// Exercises a set of unrelated components one at a time: each test builds its own scene, attaches
// the component, steps frames or calls its method, and compares the outcome with values worked out
// by hand. No state passes between tests, though several change the setup midway and go on from
// there, so their steps depend on order. Positions are mostly compared through this helper, which
// accepts a straight-line distance below the tolerance.
bool Near(const Vec3& a, const Vec3& b, float eps = 1e-4f) { return glm::length(a - b) < eps; }

TEST(OJig, AllAmountsZeroLeaveTheObjectExactlyWhereItStarted) {
  CombatScene s;
  SceneObject& flag = s.Object("Flag", {3, 4, 5});
  // The starting pose is far from the defaults on purpose: a component that wrote plain zeros or
  // ones instead of offsets from the start would show up here.
  flag.transform().SetLocalRotation(math::Euler({10, 20, 30}));
  flag.transform().SetLocalScale({2, 3, 4});
  const Quat startRotation = flag.transform().localRotation();
  OJig& jig = flag.AddComponent<OJig>();
  // Only the scale has to be silenced, because the other amounts are left at their defaults and
  // those do not move the object.
  jig.scaleJigAmount = Vec3(0.f);
  s.Frames(37);
  EXPECT_EQ(flag.transform().localPosition(), Vec3(3, 4, 5));
  EXPECT_EQ(flag.transform().localScale(), Vec3(2, 3, 4));
  EXPECT_LT(math::Angle(flag.transform().localRotation(), startRotation), 1e-3f);
}

TEST(OJig, DefaultsWobbleOnlyTheScaleWideningWhileItFlattens) {
  CombatScene s;
  SceneObject& flag = s.Object("Flag", {1, 2, 3});
  OJig& jig = flag.AddComponent<OJig>();
  float widest = 0, flattest = 0;
  for (int i = 0; i < 60; ++i) {
    s.Frame();
    const Vec3 sc = flag.transform().localScale();
    EXPECT_NEAR(sc.x - 1, -(sc.y - 1), 1e-5f) << "x widens exactly as y flattens";
    widest = std::max(widest, sc.x - 1);
    flattest = std::min(flattest, sc.y - 1);
  }
  EXPECT_NEAR(widest, 0.01f, 0.0005f) << "power 0.1 x amount 0.1";
  EXPECT_NEAR(flattest, -0.01f, 0.0005f);
  EXPECT_EQ(flag.transform().localPosition(), Vec3(1, 2, 3));

  // Scale is switched off and position on in the same running component, so the next check shows
  // whether the phase carries on or starts again.
  jig.jigScale = false;
  jig.positionJigAmount = {0, 5, 0};
  jig.power = 1;
  s.Frame();
  // The phase advances by 10 radians per second, and this is the 61st frame since the component
  // was added. The height is the starting 2 plus power 1 times amount 5 times the sine.
  const float phase = 61 * kFrame * 10;
  EXPECT_NEAR(flag.transform().localPosition().y, 2 + 5 * std::sin(phase), 1e-3f) << "the phase kept growing";
}

TEST(StayInside, AMarkerFollowsItsParentAtItsOwnHeightAndStaysOnTheDisc) {
  CombatScene s;
  SceneObject& cam = s.Object("MinimapCamera", {0, 120.5f, 0});
  SceneObject& enemy = s.Object("Enemy", {10, 0, 0});
  SceneObject& marker = s.Object("Marker", {10, 120, 0}, &enemy.transform());
  StayInside& stay = marker.AddComponent<StayInside>();
  stay.MinimapCam = &cam.transform();
  stay.MinimapSize = 20;
  s.Frame();
  EXPECT_TRUE(Near(marker.transform().position(), {10, 120, 0})) << "within range: over its parent";

  enemy.transform().SetPosition({18, 0, 24});  // 30 from the centre
  s.Frame();
  // The parent at (18, 24) is 30 from the centre, so both parts shrink by 20/30 to (12, 16), while
  // the height of 120 stays out of the sum.
  EXPECT_TRUE(Near(marker.transform().position(), {12, 120, 16}))
      << "20 from the centre on the same line: " << marker.transform().position().x << ", "
      << marker.transform().position().z;

  enemy.transform().SetPosition({-300, 0, 0});  // the parent leaves the minimap's range for good
  // Checked on each frame rather than only at the end, since the marker must not leave the disc
  // even briefly or drift while the parent stays away.
  for (int i = 0; i < 30; ++i) {
    s.Frame();
    EXPECT_LE(glm::length(marker.transform().position() - Vec3(0, 120, 0)), 20.001f);
  }
  EXPECT_TRUE(Near(marker.transform().position(), {-20, 120, 0}));
}

TEST(StayInside, AMarkerOfAPrefabFindsTheScenesMinimapCamera) {
  CombatScene s;
  SceneObject& cam = s.Object("MinimapCamera", {0, 100.5f, 0});
  cam.AddComponent<CameraMinimap>();
  SceneObject& enemy = s.Object("Enemy", {80, 0, 0});
  SceneObject& marker = s.Object("Marker", {80, 100, 0}, &enemy.transform());
  // MinimapCam is left unset here; the camera has to be found through the scene, where it carries
  // a CameraMinimap. The marker then comes in from 80 to the disc's edge at 20.
  marker.AddComponent<StayInside>().MinimapSize = 20;
  s.Frames(2);
  EXPECT_TRUE(Near(marker.transform().position(), {20, 100, 0}));
}

class LaserSensorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gun = &s.Object("Gun", {0, 1, 0});
    head = &s.Object("LaserHead");
    laser = &gun->AddComponent<LaserSensor>();
    laser->laserHead = &head->transform();
    // Bit 0 selects layer 0, the one the walls of these tests are hit on.
    laser->layerMask.value = 1u << 0;
  }
  // One unit thick along z, so the face towards the gun is at z - 0.5: a wall at 60 stops the
  // laser at 59.5.
  void Wall(float z) { s.Object("Wall", {0, 1, z}).AddComponent<BoxCollider>().size = {20, 20, 1}; }
  CombatScene s;
  SceneObject* gun = nullptr;
  SceneObject* head = nullptr;
  LaserSensor* laser = nullptr;
};

TEST(LaserSensor, TheEndPointSitsOnTheFirstThingHitOrFiveHundredAheadOnAMiss) {
  struct Case {
    const char* name;
    float wallAt;  // 0: no wall
    Vec3 end;
  };
  // A wall at 250 is out of the ray's reach and counts as a miss, so the end point goes to 500,
  // behind that wall, just as with no wall at all.
  for (Case c : {Case{"wall 50 ahead", 50, {0, 1, 49.5f}}, Case{"wall beyond the ray", 250, {0, 1, 500}},
                 Case{"nothing", 0, {0, 1, 500}}}) {
    // A new scene for each case keeps the wall of one case from stopping the ray of the next.
    CombatScene fresh;
    SceneObject& g = fresh.Object("Gun", {0, 1, 0});
    SceneObject& h = fresh.Object("LaserHead");
    auto& l = g.AddComponent<LaserSensor>();
    l.laserHead = &h.transform();
    l.layerMask.value = 1u << 0;
    if (c.wallAt > 0) fresh.Object("Wall", {0, 1, c.wallAt}).AddComponent<BoxCollider>().size = {20, 20, 1};
    fresh.Frames(3);
    EXPECT_TRUE(Near(h.transform().position(), c.end, 1e-2f))
        << c.name << ": " << h.transform().position().z;
  }
}

TEST_F(LaserSensorTest, OnlyTheLayersOfItsMaskStopTheRayAndTheLineFollowsTheEndPoint) {
  SceneObject& glass = s.Object("Glass", {0, 1, 20});
  // Layer 3 is not in the mask, so the ray must pass the glass at 20 and stop at the wall behind
  // it.
  glass.layer = 3;
  glass.AddComponent<BoxCollider>().size = {20, 20, 1};
  Wall(60);
  SceneObject& beam = s.Object("Beam");
  auto& line = beam.AddComponent<LineRenderer>();
  auto& follow = beam.AddComponent<LaserLineFollower>();
  follow.line = &line;
  follow.from = &gun->transform();
  follow.to = &head->transform();
  s.Frames(3);
  EXPECT_TRUE(Near(head->transform().position(), {0, 1, 59.5f}, 1e-2f));
  ASSERT_EQ(line.positionCount(), 2);
  // Point 1 is the far end and point 0 the gun, following the component's to and from.
  EXPECT_TRUE(Near(line.GetPosition(1), head->transform().position()));
  EXPECT_TRUE(Near(line.GetPosition(0), gun->transform().position()));
}

TEST_F(LaserSensorTest, ALaserShorterThanTheRayEndsAtItsLengthThoughSomethingStandsFartherOff) {
  laser->laserLength = 40;
  for (float wallAt : {60.f, 30.f}) {
    SCOPED_TRACE(wallAt);
    SceneObject& wall = s.Object("Wall", {0, 1, wallAt});
    wall.AddComponent<BoxCollider>().size = {20, 20, 1};
    s.Frames(3);
    // The wall at 60 is hit at 59.5 but the laser ends at its length of 40; the wall at 30 is
    // nearer than that, so the end is at 29.5.
    float expected = wallAt > 40 ? 40.f : wallAt - 0.5f;
    EXPECT_NEAR(head->transform().position().z, expected, 1e-2f);
    // Removed, with a frame to take effect, so that each pass measures against a single wall.
    s.scene().Destroy(wall);
    s.Frames(1);
  }
}

TEST(ScreamManager, CallsWalkTheRingAndWrap) {
  CombatScene s;
  std::vector<SceneObject*> cries;
  ScreamManager& ring = s.Object("Cries").AddComponent<ScreamManager>();
  for (int i = 0; i < 3; ++i) {
    cries.push_back(&s.Object("Cry" + std::to_string(i)));
    // All start switched off, so that whatever is active after a call was switched on by that
    // call.
    cries.back()->SetActive(false);
    ring.objects.push_back(cries.back());
  }
  s.Frame();
  std::vector<int> order;
  for (int call = 0; call < 4; ++call) {
    ring.EnableObject();
    for (int i = 0; i < 3; ++i)
      if (cries[size_t(i)]->activeSelf()) {
        order.push_back(i);
        // Switched off again at once; otherwise the following calls would record this one a second
        // time. Four calls on three objects give 0, 1, 2 and then 0.
        cries[size_t(i)]->SetActive(false);
      }
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
}

TEST(ScreamManager, AnEmptyRingOrOneThatShrankDoesNothing) {
  CombatScene s;
  ScreamManager& empty = s.Object("Empty").AddComponent<ScreamManager>();
  ScreamManager& shrunk = s.Object("Shrunk").AddComponent<ScreamManager>();
  SceneObject& only = s.Object("Only");
  only.SetActive(false);
  shrunk.objects = {&s.Object("A"), &s.Object("B"), &only};
  s.Frame();
  // There is nothing to compare here: the call only has to return without touching an element.
  empty.EnableObject();
  // Two calls use slots 0 and 1 and leave the next index at 2, so the inactive object in slot 2
  // has not been switched on yet.
  shrunk.EnableObject();
  shrunk.EnableObject();
  shrunk.objects.resize(1);
  shrunk.objects[0] = &only;
  shrunk.EnableObject();  // its next index (2) is past the list now
  // The index has to come back into the shortened list, and slot 0 now holds the inactive object,
  // so its being switched on proves that the call found a valid slot.
  EXPECT_TRUE(only.activeSelf());
}

TEST(CustomizedLists, ShowsOneListThenHidesTheOtherSoAnObjectInBothEndsHidden) {
  CombatScene s;
  SceneObject &a = s.Object("A"), &b = s.Object("B"), &both = s.Object("Both");
  a.SetActive(false);
  both.SetActive(false);
  auto& lists = s.Object("Lists").AddComponent<CustomizedLists>();
  lists.objectsToEnable = {&a, &both};
  lists.objectsToDisable = {&b, &both};
  s.Frame();
  lists.Toggle();
  EXPECT_TRUE(a.activeSelf());
  EXPECT_FALSE(b.activeSelf());
  // This outcome fixes the order: hiding first and showing second would leave the shared object
  // visible.
  EXPECT_FALSE(both.activeSelf());
}

TEST(TestCanvas, TwoCallsRestoreTheObjectAndTheButtonShowsItsState) {
  CombatScene s;
  SceneObject& canvasObj = s.Object("Canvas");
  canvasObj.AddComponent<Canvas>();
  SceneObject& on = s.Object("Radar");
  SceneObject& off = s.Object("Smoke");
  // One object starts on and the other off, so both directions of the toggle are seen as a first
  // call.
  off.SetActive(false);
  Image& onBtn = s.Object("RadarBtn", Vec3(0.f), &canvasObj.transform()).AddComponent<Image>();
  Image& offBtn = s.Object("SmokeBtn", Vec3(0.f), &canvasObj.transform()).AddComponent<Image>();
  auto& tc = canvasObj.AddComponent<TestCanvas>();
  tc.objects = {&on, &off};
  tc.btnImages = {&onBtn, &offBtn};
  s.Frame();
  const Color red{1, 0, 0, 1}, white{1, 1, 1, 1};
  struct Step {
    int n;
    SceneObject* obj;
    bool active;
    Image* button;
    Color colour;
  };
  // The steps build on each other: each call flips what the last one left, and the button is white
  // for an active object and red for an inactive one.
  for (Step st : {Step{0, &on, false, &onBtn, red}, Step{0, &on, true, &onBtn, white}, Step{1, &off, true, &offBtn, white},
                  Step{1, &off, false, &offBtn, red}}) {
    tc.ObjectState(st.n);
    EXPECT_EQ(st.obj->activeSelf(), st.active) << st.obj->name;
    EXPECT_EQ(st.button->color, st.colour) << st.obj->name;
  }
  // One past the last index and one before the first: both must be ignored, leaving the lists
  // alone.
  tc.ObjectState(2);
  tc.ObjectState(-1);
  EXPECT_TRUE(on.activeSelf());
}

TEST(MobileUtileScript, SettlesOnTheFrameTimeInItsFormatSizedToTheScreen) {
  Engine engine;
  engine.screenWidth = 1920;
  engine.screenHeight = 1080;
  RegisterGameTypes();
  auto scene = MakeScene(engine);
  auto& display = scene->CreateObject("Fps").AddComponent<MobileUtileScript>();
  // The displayed time is smoothed, so it needs many equal frames to settle; 300 frames of 0.02
  // make six seconds.
  for (int i = 0; i < 300; ++i) scene->Frame(0.02f);
  const UiSystem* ui = scene->Get<UiSystem>();
  ASSERT_EQ(ui->labelCount(), 1u);
  EXPECT_EQ(ui->label(0).text, "20.0 ms (50 fps)");
  EXPECT_EQ(ui->label(0).fontSize, 21);
  // The label spans the full width and is exactly as tall as its font size.
  EXPECT_EQ(ui->label(0).rect, (Rect{0, 0, 1920, 21}));
  EXPECT_EQ(ui->label(0).color, MobileUtileScript::kTextColor);
  EXPECT_NEAR(display.smoothedFrameTime(), 0.02f, 1e-5f);

  scene->time.timeScale = 0.25f;  // slow motion does not change the measured frame time
  // Measured in scaled time, a frame would count as 0.005 and the text would move towards 5.0 ms.
  for (int i = 0; i < 50; ++i) scene->Frame(0.02f);
  EXPECT_EQ(ui->label(0).text, "20.0 ms (50 fps)");

  struct Case {
    float dt;
    const char* text;
  };
  char buf[48];
  // The rate is the rounded inverse of the time, so 0.0333 gives 30. A zero time has no inverse
  // and must print 0 fps.
  for (Case c : {Case{1.f / 60, "16.7 ms (60 fps)"}, Case{0.0333f, "33.3 ms (30 fps)"}, Case{0.f, "0.0 ms (0 fps)"}}) {
    MobileUtileScript::FormatFrameTime(c.dt, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text);
  }
}

TEST(ShownWithDebugOverlay, TheDisplayShowsOnlyWhileTheOverlayIsOpen) {
  CombatScene s;
  SceneObject& display = s.Object("FrameTime");
  display.AddComponent<MobileUtileScript>();
  // The switch sits on an object of its own, apart from the display that it turns on and off.
  s.Object("Switch").AddComponent<ShownWithDebugOverlay>().target = &display;
  s.Frames(2);
  EXPECT_FALSE(display.activeSelf());
  s.scene().Get<UiSystem>()->debugOverlayVisible = true;
  s.Frames(2);
  EXPECT_TRUE(display.activeSelf());
  s.scene().Get<UiSystem>()->debugOverlayVisible = false;
  s.Frames(1);
  EXPECT_FALSE(display.activeSelf());
}

}  // namespace small_behaviours_test
}  // namespace tl
