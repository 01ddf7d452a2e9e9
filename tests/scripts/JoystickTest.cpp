// The floating joystick driven by the pointer as a finger drives it: where the ring appears, how
// far the knob follows, what vector it publishes, and what a pressed button or DisableIt does.
#include <gtest/gtest.h>

#include "engine/EngineScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scripts/GameTypes.h"
#include "scripts/JoystickManager.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace joystick_test {

// Tests step a held scene by hand: the fixture builds the event system, joystick, ring and knob, a
// test sets scales or parents, Wake() starts everything, and from then on each pointer call takes
// effect in the Frame() that follows it. Results are read back from mainDir, pointA, the ring's
// active flag and the knob's position. Screen x and y come out as x and z of mainDir, in units of
// 100 layout pixels. ExpectVec allows for rounding where values are computed, while plain
// EXPECT_EQ is kept for values that must be reset exactly.
void ExpectVec(const Vec3& actual, const Vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    log.echoToStderr = false;
    Engine e;
    e.input = &input;
    e.log = &log;
    scene = MakeScene(e);
    // Lifecycle is held because the ring and knob are assigned after AddComponent; they must be in
    // place before Wake() lets the joystick start.
    scene->HoldLifecycle();
    events = &scene->CreateObject("EventSystem").AddComponent<EventSystem>();
    SceneObject& stick = scene->CreateObject("Joystick");
    stick.AddComponent<RectTransform>();
    joystick = &stick.AddComponent<JoystickManager>();
    ring = &scene->CreateObject("Ring", &stick.transform());
    knob = &scene->CreateObject("Knob", &stick.transform());
    // A position away from the origin lets the idle test tell "never moved" from the reset to zero
    // that a release makes.
    knob->transform().SetPosition({20, 30, 0});  // where the scene puts it
    joystick->joystickOut = &ring->transform();
    joystick->joystickIn = &knob->transform();
  }
  void Wake() {
    scene->WakeAll();
    scene->Frame(kFrame);
  }
  void Frame() { scene->Frame(kFrame); }
  Vec3 Knob() const { return knob->transform().position(); }

  // The scene is given the addresses of input and log, so both are declared before it: members are
  // destroyed in reverse order, and the scene goes first.
  Input input;
  Log log;
  std::unique_ptr<Scene> scene;
  EventSystem* events = nullptr;
  JoystickManager* joystick = nullptr;
  SceneObject *ring = nullptr, *knob = nullptr;
};

TEST_F(JoystickTest, StartsIdleWithTheRingHidden) {
  Wake();
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_EQ(joystick->mainDir, Vec3(0.f));
  EXPECT_EQ(Knob(), Vec3(20, 30, 0)) << "the knob stays where the scene put it until the first touch";
}

struct DragCase {
  const char* name;
  // Multiplies the 100-pixel radius, so at 1.5 the knob may travel 150 pixels and mainDir may
  // reach a length of 1.5.
  float scale;
  Vec2 down;
  Vec2 offset;     // where the finger moves to, from the touch-down point
  Vec3 mainDir;    // published while held there
  Vec2 knobShift;  // the knob's offset from the touch-down point
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class JoystickDrag : public JoystickTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, FollowsTheFingerWithinTheRadiusAndLetsGoOnRelease) {
  const DragCase& c = GetParam();
  // Only x is scaled, yet the 0.5 case drags along y and is still clamped at 50: the x scale sets
  // the radius for both axes.
  joystick->transform().SetLocalScale({c.scale, 1, 1});
  Wake();

  input.PointerDown(c.down);
  Frame();
  Vec3 p{c.down.x, c.down.y, 0};
  EXPECT_TRUE(ring->activeSelf());
  ExpectVec(ring->transform().position(), p, "the ring sits at the touch-down point");
  ExpectVec(Knob(), p, "the knob starts under the finger");
  ExpectVec(joystick->pointA, p, "pointA");
  ExpectVec(joystick->mainDir, Vec3(0.f), "a new touch publishes zero in its first frame");

  input.PointerMove(c.down + c.offset);
  Frame();
  ExpectVec(joystick->mainDir, c.mainDir, "mainDir while dragging");
  ExpectVec(Knob(), p + Vec3(c.knobShift, 0), "knob while dragging");
  ExpectVec(ring->transform().position(), p, "the ring does not follow");
  // A vector taken from the finger's movement per frame would drop to zero here; this one depends
  // on the distance from pointA.
  Frame();  // held still: the same again
  ExpectVec(joystick->mainDir, c.mainDir, "mainDir held still");

  input.PointerUp();
  Frame();
  EXPECT_EQ(joystick->mainDir, Vec3(0.f)) << "zero in the frame of the release";
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_EQ(Knob(), Vec3(0.f)) << "the knob goes to the origin on release";
}

// Clamping shortens the offset without turning it: {300, -400} is 500 long, so it is scaled by 100
// / 500 to {60, -80} and published as {0.6, 0, -0.8}.
const DragCase kDragCases[] = {
    {"HeldWithoutMoving", 1, {300, 200}, {0, 0}, {0, 0, 0}, {0, 0}},
    {"FarRightIsClampedToTheRadius", 1, {300, 200}, {250, 0}, {1, 0, 0}, {100, 0}},
    {"InsideTheRadiusTheKnobIsUnderTheFinger", 1, {300, 200}, {40, 30}, {0.4f, 0, 0.3f}, {40, 30}},
    {"DiagonalKeepsItsDirection", 1, {500, 400}, {300, -400}, {0.6f, 0, -0.8f}, {60, -80}},
    {"ExactlyAtTheRadiusIsLeftAlone", 1, {500, 400}, {-60, 80}, {-0.6f, 0, 0.8f}, {-60, 80}},
    {"LargerScaleWidensTheRadius", 1.5f, {300, 200}, {300, 0}, {1.5f, 0, 0}, {150, 0}},
    {"LargerScaleInsideItsRadius", 1.5f, {300, 200}, {90, 120}, {0.9f, 0, 1.2f}, {90, 120}},
    {"SmallerScaleNarrowsIt", 0.5f, {300, 200}, {0, -80}, {0, 0, -0.5f}, {0, -50}},
};
INSTANTIATE_TEST_SUITE_P(Joystick, JoystickDrag, ::testing::ValuesIn(kDragCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JoystickTest, OnACanvasScaledToALargerWindowTheRingAndTheVectorScaleWithIt) {
  // A 1920 x 1080 window shows the 1280 x 720 layout at one and a half times its size.
  SceneObject& canvas = scene->CreateObject("Canvas");
  // The scale sits on the parent here, not on the joystick itself. Both widen the radius to 150
  // pixels, but a parent's scale is divided out of mainDir, which therefore peaks at 1 and not at
  // 1.5.
  canvas.transform().SetLocalScale({1.5f, 1.5f, 1});
  joystick->transform().SetParent(&canvas.transform(), false);
  Wake();
  input.PointerDown({300, 200});
  Frame();
  input.PointerMove({300 + 60, 200 + 120});  // 60 x 120 pixels: 40 x 80 canvas units
  Frame();
  ExpectVec(joystick->mainDir, {0.4f, 0, 0.8f}, "inside the radius");
  ExpectVec(Knob(), {360, 320, 0}, "the knob under the finger");
  input.PointerMove({300 + 400, 200});  // beyond the 150-pixel radius
  Frame();
  ExpectVec(joystick->mainDir, {1, 0, 0}, "clamped to one unit, as at the layout's own size");
  ExpectVec(Knob(), {450, 200, 0}, "the knob at the ring's edge, 150 pixels out");
}

TEST_F(JoystickTest, APressOnAButtonLeavesTheJoystickAsItWas) {
  SceneObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  SceneObject& fire = scene->CreateObject("Fire", &canvas.transform());
  fire.AddComponent<RectTransform>().sizeDelta = {100, 50};  // at the screen's centre, 640 x 360
  fire.AddComponent<Image>();
  fire.AddComponent<Button>();
  Wake();
  // A value planted by hand shows that the joystick is skipped altogether: had it handled the
  // press or the release, this would have become zero.
  joystick->mainDir = {0.5f, 0, 0};  // whatever it last published
  knob->transform().SetPosition({10, 10, 0});

  input.PointerDown({640, 360});
  Frame();
  ASSERT_EQ(events->currentSelectedGameObject(), &fire);
  // The finger leaves the button, which spans x 590 to 690, but the selection made by the press
  // still holds the joystick back.
  input.PointerMove({800, 300});
  Frame();
  input.PointerUp();
  Frame();
  EXPECT_EQ(joystick->mainDir, Vec3(0.5f, 0, 0));
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_EQ(Knob(), Vec3(10, 10, 0));

  // A touch beside the button clears the selection and the joystick takes it.
  input.PointerDown({200, 200});
  // The frame must clear the selection and start the joystick's touch together, since ring and
  // knob are checked without another one.
  Frame();
  EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
  EXPECT_TRUE(ring->activeSelf());
  ExpectVec(Knob(), {200, 200, 0}, "knob");
}

TEST_F(JoystickTest, DisableItWithoutATouchLeavesItIdle) {
  Wake();
  // Ring and vector are set as if in use, because an idle joystick would pass the checks below
  // even if DisableIt did nothing.
  ring->SetActive(true);
  joystick->mainDir = {0.3f, 0, 0.3f};
  joystick->DisableIt();
  EXPECT_EQ(joystick->mainDir, Vec3(0.f));
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_EQ(Knob(), Vec3(0.f));
  Frame();
  EXPECT_EQ(joystick->mainDir, Vec3(0.f));
  EXPECT_FALSE(ring->activeSelf());
}

TEST_F(JoystickTest, DisableItDuringADragClearsOnlyUntilTheNextHeldFrame) {
  Wake();
  input.PointerDown({300, 200});
  Frame();
  input.PointerMove({400, 200});
  Frame();
  // DisableIt resets what is shown and published but keeps pointA, so the next held frame gets
  // (400 - 300) / 100 = 1 again. The ring is switched on only by a new touch-down, which is why it
  // stays hidden.
  joystick->DisableIt();
  EXPECT_EQ(joystick->mainDir, Vec3(0.f));
  EXPECT_FALSE(ring->activeSelf());
  EXPECT_EQ(Knob(), Vec3(0.f));

  Frame();  // the finger is still down where it was
  ExpectVec(joystick->mainDir, {1, 0, 0}, "recomputed from the same touch-down point");
  ExpectVec(Knob(), {400, 200, 0}, "knob");
  EXPECT_FALSE(ring->activeSelf()) << "the ring waits for the next touch";
}

}  // namespace joystick_test
}  // namespace tl::test
