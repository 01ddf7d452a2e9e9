// The controls every behaviour reads: the primary pointer's down / held / up edges from live SDL
// events and from input scripts, keys, the move axis and the game actions, and the script
// parser's errors.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/ScriptInput.h"

namespace tl {
namespace input_test {

// The pointer tests need this height because pointer y is counted from the bottom while SDL counts
// from the top: a mouse event at y 20 must read as 720 - 20 = 700.
constexpr int kW = 1280, kH = 720;

// SDL_Event is a union, so the type decides which member is filled; a motion event carries no
// button and the button argument is then ignored. The button's state field stays zero, so press
// and release differ by type alone. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that
// SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// x and y are fractions of the window, from 0 to 1, not pixels. The finger id is what ties a
// motion or lift to its press, so a case must reuse the same id for one touch.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = touch;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// Only the keycode is filled in; the scancode stays zero, so these events drive input that looks
// keys up by SDL_Keycode. A nonzero repeat marks the auto-repeat SDL sends while a key stays down.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// What the pointer reads in one frame, written "D H U @x,y" with '-' for a false edge.
std::string Read(const Input& in) {
  // The casts below drop the fraction, so expected strings hold whole pixels and a position that
  // came out at 647.9 would read as 647.
  Vec2 p = in.pointerPosition();
  return std::string(in.GetPointerDown() ? "D" : "-") + (in.GetPointer() ? "H" : "-") + (in.GetPointerUp() ? "U" : "-") +
         " @" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
}

struct PointerCase {
  const char* name;
  // An empty inner list is a frame in which nothing arrives, used to show that edges clear by
  // themselves. The expected list needs one entry per frame, as the two vectors are compared
  // whole, length included.
  std::vector<std::vector<SDL_Event>> frames;  // the events that arrive before each frame
  std::vector<std::string> expected;           // what each frame reads
};

class InputPointerEvents : public ::testing::TestWithParam<PointerCase> {};

TEST_P(InputPointerEvents, EdgesLastOneFrameAndPositionsAreYUp) {
  Input in;
  in.SetScreenSize(kW, kH);
  std::vector<std::string> got;
  for (auto& events : GetParam().frames) {
    // The frame's events go in before NewFrame, which is the step that makes them readable. With
    // the order swapped, each reading would come one frame late.
    for (auto& e : events) in.HandleSdlEvent(e);
    in.NewFrame();
    got.push_back(Read(in));
  }
  EXPECT_EQ(got, GetParam().expected);
}

// Mouse y is flipped: a press at (10, 710) reads 720 - 710 = 10. Touch fractions are scaled first:
// (0.5, 0.25) gives 640 and 180 from the top, so y reads 540. Right button events do not even move
// the pointer, which stays at 0,0. Focus loss makes an up edge with no button event, and the real
// release that follows must not make a second one. A lift and a new press in one frame read "DHU",
// while a press and lift read "D-U".
const PointerCase kPointerCases[] = {
    {"MousePressHoldRelease",
     {{Mouse(SDL_MOUSEBUTTONDOWN, 100, 20)}, {Mouse(SDL_MOUSEMOTION, 150, 120)}, {Mouse(SDL_MOUSEBUTTONUP, 160, 120)}, {}},
     {"DH- @100,700", "-H- @150,600", "--U @160,600", "--- @160,600"}},
    {"ClickBetweenTwoFramesShowsBothEdgesForOneFrame",
     {{Mouse(SDL_MOUSEBUTTONDOWN, 10, 710), Mouse(SDL_MOUSEBUTTONUP, 10, 710)}, {}},
     {"D-U @10,10", "--- @10,10"}},
    {"EventsBeforeTheFrameBelongToItEvenWhenTheyArriveEarly",
     {{}, {Mouse(SDL_MOUSEBUTTONDOWN, 0, 0)}, {}},
     {"--- @0,0", "DH- @0,720", "-H- @0,720"}},
    {"OtherMouseButtonsAreNotThePointer",
     {{Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT)}, {Mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT)}},
     {"--- @0,0", "--- @0,0"}},
    {"FirstFingerIsThePointerInScreenPixels",
     {{Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f)}, {Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f)}, {Finger(SDL_FINGERUP, 7, 0.75f, 0.5f)}},
     {"DH- @640,540", "-H- @960,360", "--U @960,360"}},
    {"SecondFingerIsIgnoredUntilTheFirstLifts",
     {{Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f)},
      {Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f), Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), Finger(SDL_FINGERUP, 2, 0.8f, 0.8f)},
      {Finger(SDL_FINGERUP, 1, 0.1f, 0.1f)}},
     {"DH- @128,648", "-H- @128,648", "--U @128,648"}},
    {"MouseEventsMadeFromTouchesDoNotPressTwice",
     {{Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {Mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
      {Finger(SDL_FINGERUP, 3, 0.5f, 0.5f)}},
     {"DH- @640,360", "-H- @640,360", "--U @640,360"}},
    {"LosingFocusLetsThePointerGo",
     {{Mouse(SDL_MOUSEBUTTONDOWN, 50, 50)}, {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, {Mouse(SDL_MOUSEBUTTONUP, 50, 50)}},
     {"DH- @50,670", "--U @50,670", "--- @50,670"}},
    {"LiftAndNewPressInOneFrameStaysHeld",
     {{Mouse(SDL_MOUSEBUTTONDOWN, 1, 1)}, {Mouse(SDL_MOUSEBUTTONUP, 1, 1), Mouse(SDL_MOUSEBUTTONDOWN, 2, 2)}, {}},
     {"DH- @1,719", "DHU @2,718", "-H- @2,718"}},
};

// The case name becomes the last part of the test's name, so it must be unique in the table and
// use only characters GoogleTest accepts there, which rules out spaces and dashes.
INSTANTIATE_TEST_SUITE_P(InputSdl, InputPointerEvents, ::testing::ValuesIn(kPointerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputPointer, OnAHiDpiDisplayMousePointsBecomeDrawablePixelsAndTouchesStayWhereTheyAre) {
  // A window of 1280 x 720 points whose drawable is 2560 x 1440 pixels.
  Input in;
  in.SetScreenSize(2560, 1440);
  // The scale applies to mouse coordinates, which arrive in window points: (640, 180) becomes
  // (1280, 360), and the flip gives y 1440 - 360 = 1080.
  in.SetPointerScale({2.f, 2.f});
  in.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 640, 180));
  in.NewFrame();
  EXPECT_EQ(in.pointerPosition(), Vec2(1280, 1440 - 360)) << "the middle of the window, a quarter down";
  // The mouse press ends in a frame of its own, so the touch below starts from a released pointer.
  in.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 640, 180));
  in.NewFrame();
  in.HandleSdlEvent(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f));
  in.NewFrame();
  // 0.25 of 2560 is 640 and 0.5 of 1440 is 720. Applying the pointer scale to touches as well
  // would double x to 1280.
  EXPECT_EQ(in.pointerPosition(), Vec2(640, 720)) << "touches come as fractions of the window";
}

// Both edges are set in either order of events, so the edges alone do not give the order;
// pointerUpBeforeDown does. The second half runs press then lift in one frame and also shows that
// the flag does not linger from the earlier frame.
TEST(InputPointer, ReleaseFirstIsReportedWhenAQuickLiftIsFollowedByANewTouch) {
  Input in;
  in.PointerDown({1, 1});
  in.NewFrame();
  in.PointerUp();
  in.PointerDown({5, 5});
  in.NewFrame();
  EXPECT_TRUE(in.pointerUpBeforeDown());
  // Lets go of the touch still held from the frame above, so that the next press is a new one.
  in.PointerUp();
  in.NewFrame();
  in.PointerDown({5, 5});
  in.PointerUp();
  in.NewFrame();
  EXPECT_FALSE(in.pointerUpBeforeDown());
}

TEST(InputKeys, KeyEdgesRepeatsAndTheMoveAxis) {
  Input in;
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_w));
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
  in.NewFrame();
  EXPECT_TRUE(in.GetKeyDown(SDLK_w));
  EXPECT_TRUE(in.GetKey(SDLK_w));
  // W and Right together give (1, 1), which is 1.414 long; it is scaled to length 1, about 0.7071
  // on each axis, so moving diagonally is no faster.
  Vec2 diagonal = in.MoveAxis();
  EXPECT_NEAR(diagonal.x, 0.7071f, 1e-3f);
  EXPECT_NEAR(diagonal.y, 0.7071f, 1e-3f);

  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_w, 1));  // auto-repeat: not a new press
  in.NewFrame();
  EXPECT_FALSE(in.GetKeyDown(SDLK_w));
  EXPECT_TRUE(in.GetKey(SDLK_w));

  in.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_w));
  in.HandleSdlEvent(KeyEvent(SDL_KEYUP, SDLK_RIGHT));
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_s));
  in.NewFrame();
  EXPECT_TRUE(in.GetKeyUp(SDLK_w));
  EXPECT_FALSE(in.GetKey(SDLK_w));
  // The releases of W and Right and the press of S land in one frame, and only S may count: an
  // exact (0, -1), with nothing left from the released keys.
  EXPECT_EQ(in.MoveAxis(), Vec2(0, -1));

  // A key pressed before a frame is not seen until that frame starts.
  in.HandleSdlEvent(KeyEvent(SDL_KEYDOWN, SDLK_a));
  EXPECT_FALSE(in.GetKey(SDLK_a));
  in.NewFrame();
  EXPECT_TRUE(in.GetKey(SDLK_a));
  // The up edge of W belonged to the previous frame and must be gone, though nothing new happened
  // to that key.
  EXPECT_FALSE(in.GetKeyUp(SDLK_w));
}

// The pad id must match between press, release and removal. The event's state field stays zero, so
// the type alone tells down from up.
SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = pad;
  e.cbutton.button = Uint8(b);
  return e;
}

// value is SDL's raw signed 16-bit reading: sticks run from -32768 to 32767 with y growing
// downwards, and triggers from 0 to 32767.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = Uint8(axis);
  e.caxis.value = value;
  return e;
}

TEST(InputController, StickTriggerAndButtonsDriveTheSameControlsAsTheKeyboard) {
  Input in;
  // The stick pushed up (SDL's y is down) and a little right, inside and outside the dead zone.
  in.HandleSdlEvent(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, 3000));
  in.HandleSdlEvent(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTY, -32767));
  in.NewFrame();
  Vec2 m = in.MoveAxis();
  // The raw stick is about (0.092, 1), which is 1.004 long. That would miss this tolerance, so the
  // axis has to be cut to length 1.
  EXPECT_NEAR(glm::length(m), 1.f, 1e-3f);
  EXPECT_GT(m.y, 0.99f);
  // The same small x as before, 3000 of 32767 or about 0.09, but now without the full push on y.
  // Alone it must read as exactly zero, or a stick that rests slightly off centre would cause
  // drift.
  in.HandleSdlEvent(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTX, 3000));
  in.HandleSdlEvent(PadAxis(4, SDL_CONTROLLER_AXIS_LEFTY, 0));
  in.NewFrame();
  EXPECT_EQ(in.MoveAxis(), Vec2(0.f)) << "a resting stick reads inside the dead zone";

  // The trigger is an analogue axis read as a button: 30000 is about 0.92 of its travel and counts
  // as pressed. The down edge shows for one frame, while the action stays on with no further
  // events until the axis returns to 0.
  in.HandleSdlEvent(PadAxis(4, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
  in.NewFrame();
  EXPECT_TRUE(in.GetActionDown(Action::Fire));
  in.NewFrame();
  EXPECT_TRUE(in.GetAction(Action::Fire));
  EXPECT_FALSE(in.GetActionDown(Action::Fire));
  in.HandleSdlEvent(PadAxis(4, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0));
  in.NewFrame();
  EXPECT_FALSE(in.GetAction(Action::Fire));

  // A tap of Y between two frames still switches the view once.
  in.HandleSdlEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_Y));
  in.HandleSdlEvent(PadButton(SDL_CONTROLLERBUTTONUP, 4, SDL_CONTROLLER_BUTTON_Y));
  in.NewFrame();
  EXPECT_TRUE(in.GetActionDown(Action::SwitchView));
  // The button is already up when the frame is read, so code that polls GetAction alone misses a
  // quick tap; GetActionDown still reports it.
  EXPECT_FALSE(in.GetAction(Action::SwitchView));
  in.NewFrame();
  EXPECT_FALSE(in.GetActionDown(Action::SwitchView));

  // Removing the pad lets go of what it held.
  in.HandleSdlEvent(PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_START));
  in.NewFrame();
  EXPECT_TRUE(in.GetAction(Action::Confirm));
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // For a removal event, which holds the joystick instance id, the same id that button and axis
  // events carry. No button-up is sent here, so the release comes from the removal alone.
  removed.cdevice.which = 4;
  in.HandleSdlEvent(removed);
  in.NewFrame();
  EXPECT_FALSE(in.GetAction(Action::Confirm));
}

struct ActionCase {
  Key key;
  Action action;
};

TEST(InputActions, EachActionHasItsKeys) {
  const ActionCase cases[] = {{SDLK_SPACE, Action::Fire},       {SDLK_v, Action::SwitchView},
                              {SDLK_TAB, Action::SwitchView},   {SDLK_RETURN, Action::Confirm},
                              {SDLK_KP_ENTER, Action::Confirm}, {SDLK_ESCAPE, Action::Back}};
  for (const ActionCase& c : cases) {
    // A fresh Input for each key keeps an earlier key's action from counting towards this one.
    Input in;
    in.KeyDown(c.key);
    in.NewFrame();
    // Walks action values 0 to 3, so a key must raise its own action and none of the others in
    // that range. An action with a value of 4 or more would not be checked here.
    for (int a = 0; a < 4; ++a) {
      EXPECT_EQ(in.GetActionDown(Action(a)), Action(a) == c.action) << SDL_GetKeyName(c.key) << " action " << a;
      EXPECT_EQ(in.GetAction(Action(a)), Action(a) == c.action) << SDL_GetKeyName(c.key) << " action " << a;
    }
  }
}

// ---------------------------------------------------------------- scripts

// Plays a script frame by frame at a fixed frame time and records what the pointer reads.
std::vector<std::string> Play(ScriptInput& script, int frames, float dt = 0.05f) {
  Input in;
  in.SetSource(&script);
  std::vector<std::string> got;
  for (int i = 0; i < frames; ++i) {
    // Feeding moves the script's clock on by dt and hands over the events that have come due;
    // NewFrame then makes them readable. The clock moves first, so frame i, counted from 0, plays
    // events up to (i + 1) * dt.
    in.FeedSource(dt);
    in.NewFrame();
    got.push_back(Read(in));
  }
  return got;
}

TEST(InputScript, PointerEventsArriveOnTheFirstFrameAtOrAfterTheirTime) {
  ScriptInput script = ScriptInput::Parse(
      "# drag the joystick\n"
      "0.05 down 100 200\n"
      "\n"
      "0.12 move 150 200\n"
      "   0.2 up\n");
  // The clock reads 0.05, 0.10, 0.15, 0.20 and 0.25. The press at 0.05 falls in the first frame,
  // the move at 0.12 waits for the third and the release at 0.2 comes in the fourth. Script
  // positions already count y from the bottom, so 200 is not flipped.
  EXPECT_EQ(Play(script, 5), (std::vector<std::string>{"DH- @100,200", "-H- @100,200", "-H- @150,200", "--U @150,200",
                                                         "--- @150,200"}));
  EXPECT_TRUE(script.finished());
}

TEST(InputScript, ClickPressesOnTheWidgetCentreAndReleasesOnTheNextFrame) {
  ScriptInput script = ScriptInput::Parse(
      "0 click Canvas/Fire Button\n"
      "0 down 1 2\n"
      "0 up\n");
  // Records each lookup, to show that a click spread over two frames asks for its widget once and
  // that a path keeps its spaces.
  std::vector<std::string> asked;
  script.SetWidgetLocator([&](const std::string& path, Vec2& out) {
    asked.push_back(path);
    out = {300, 40};
    return true;
  });
  // The events after the click wait for its release; then the press and release at (1, 2)
  // come in one frame.
  EXPECT_EQ(Play(script, 4), (std::vector<std::string>{"DH- @300,40", "--U @300,40", "D-U @1,2", "--- @1,2"}));
  EXPECT_EQ(asked, std::vector<std::string>{"Canvas/Fire Button"});
}

TEST(InputScript, ClickOnAWidgetThatIsNotShownIsReportedAndSkipped) {
  ScriptInput script = ScriptInput::Parse("0 click Menu/Play\n0.1 down 5 5\n");
  // A locator that returns false says the widget is not on screen. The click then presses nothing
  // and does not hold back the events behind it, as a successful click does until its release.
  script.SetWidgetLocator([](const std::string&, Vec2&) { return false; });
  auto frames = Play(script, 3);
  EXPECT_EQ(frames[0], "--- @0,0");
  EXPECT_EQ(frames[1], "DH- @5,5") << "the events after it still come when due";
  std::string error;
  ASSERT_TRUE(script.TakeError(error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  EXPECT_NE(error.find("Menu/Play"), std::string::npos) << error;
  // TakeError hands an error over once; a second call finds nothing, so a caller asking each frame
  // does not report the same problem again.
  EXPECT_FALSE(script.TakeError(error));
}

TEST(InputScript, CallsAndKeysReachTheirTargets) {
  ScriptInput script = ScriptInput::Parse(
      "0 call GameManager.PlayBtn\n"
      "0 key left shift down\n"
      "0.1 call GameManager.BuyTankGun -2\n"
      "0.1 key Space down\n"
      "0.2 key left shift up\n");
  std::vector<std::string> calls;
  // The argument is optional: a call without a number arrives as an empty optional rather than 0,
  // and "-2" arrives as an integer with its sign.
  script.SetCallHandler([&](const std::string& type, const std::string& op, std::optional<int> arg) {
    calls.push_back(type + "." + op + (arg ? "(" + std::to_string(*arg) + ")" : ""));
  });
  Input in;
  in.SetSource(&script);
  // The clock goes to 0.02, 0.12 and 0.22, a little past the script's times of 0, 0.1 and 0.2, so
  // rounding in the sums cannot move an event to another frame.
  in.FeedSource(0.02);
  in.NewFrame();
  EXPECT_EQ(calls, std::vector<std::string>{"GameManager.PlayBtn"});
  EXPECT_TRUE(in.GetKeyDown(SDLK_LSHIFT));
  in.FeedSource(0.1);
  in.NewFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"GameManager.PlayBtn", "GameManager.BuyTankGun(-2)"}));
  EXPECT_TRUE(in.GetActionDown(Action::Fire));
  in.FeedSource(0.1);
  in.NewFrame();
  EXPECT_TRUE(in.GetKeyUp(SDLK_LSHIFT));
  // The script never releases Space, so it stays held from the frame before.
  EXPECT_TRUE(in.GetKey(SDLK_SPACE));
}

TEST(InputScript, ControllerAxesAndButtonsPlayAsAPadWould) {
  ScriptInput script = ScriptInput::Parse(
      "0 axis leftx 0.6\n"
      "0 axis lefty -1\n"
      "0.1 button y down\n"
      "0.1 axis righttrigger 1\n"
      "0.2 button y up\n"
      "0.2 axis leftx 0.1\n"
      "0.2 axis lefty 0\n");
  Input in;
  in.SetSource(&script);
  in.FeedSource(0.02);
  in.NewFrame();
  // Pushed right and fully up (the stick's y is down): the move axis points up and to the right.
  Vec2 move = in.MoveAxis();
  EXPECT_GT(move.x, 0.f);
  EXPECT_GT(move.y, move.x);
  // The raw stick (0.6, -1) is about 1.17 long, so this checks that a scripted stick is limited to
  // length 1 like a real one.
  EXPECT_LE(glm::length(move), 1.f + 1e-6f);
  in.FeedSource(0.1);
  in.NewFrame();
  EXPECT_TRUE(in.GetActionDown(Action::SwitchView));
  EXPECT_TRUE(in.GetAction(Action::Fire));  // the right trigger fires
  in.FeedSource(0.1);
  in.NewFrame();
  EXPECT_FALSE(in.GetAction(Action::SwitchView));
  EXPECT_EQ(in.MoveAxis(), Vec2(0.f)) << "within the stick's dead zone";
  in.SetSource(nullptr);
}

struct ParseErrorCase {
  const char* name;
  const char* script;
  const char* expected;  // a part of the message
};

class InputScriptErrors : public ::testing::TestWithParam<ParseErrorCase> {};

TEST_P(InputScriptErrors, NameTheLineAndTheProblem) {
  try {
    ScriptInput::Parse(GetParam().script);
    // Reached only when the script parses. An exception of another type is not caught here and
    // fails the test too.
    FAIL() << "parsed without an error";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().expected), std::string::npos) << e.what();
  }
}

const ParseErrorCase kParseErrors[] = {
    {"TimeGoesBackwards", "0.5 down 1 1\n# fine\n0.4 up\n", "line 3: time 0.4 is earlier"},
    {"TimeIsNotANumber", "\nsoon up\n", "line 2: expected a time"},
    {"NegativeTime", "-1 up\n", "line 1: expected a time"},
    {"UnknownVerb", "0 jump\n", "line 1: unknown verb \"jump\""},
    {"MissingVerb", "0.5\n", "line 1: missing verb"},
    {"DownWithoutPosition", "0 down 10\n", "line 1: down needs a position"},
    {"MoveWithWordsForNumbers", "0 move ten 20\n", "line 1: move needs a position"},
    {"UpWithArguments", "0 up 3 4\n", "line 1: unexpected \"3 4\""},
    {"UnknownKey", "0 key nosuchkey down\n", "line 1: unknown key \"nosuchkey\""},
    {"KeyWithoutState", "0 key space\n", "line 1: key needs a key name"},
    {"KeyWithBadState", "0 key space pressed\n", "line 1: key space must be followed by down or up"},
    {"ClickWithoutWidget", "0 click   \n", "line 1: click needs the path of a widget"},
    {"CallWithoutOperation", "0 call GameManager\n", "line 1: call needs Type.Operation"},
    {"CallWithBadArgument", "0 call A.B 1.5\n", "line 1: the argument of call must be an integer"},
    {"CallWithTwoArguments", "0 call A.B 1 2\n", "line 1: unexpected \"2\""},
    {"UnknownAxis", "0 axis sideways 0.5\n", "line 1: unknown controller axis \"sideways\""},
    {"AxisBeyondFullTravel", "0 axis leftx 1.5\n", "line 1: axis leftx needs a value from -1 to 1"},
    {"AxisWithoutValue", "0 axis lefty\n", "line 1: axis lefty needs a value"},
    {"UnknownButton", "0 button z down\n", "line 1: unknown controller button \"z\""},
    {"BindUnknownControl", "0 bind Jump key1 j\n", "line 1: bind: unknown control \"Jump\""},
    {"BindBadSlot", "0 bind Fire key3 j\n", "line 1: bind Fire needs key1, key2, button1 or button2"},
    {"BindWithoutName", "0 bind Fire key1\n", "line 1: bind Fire key1 needs a name"},
    {"BindUnknownKey", "0 bind Fire key2 nosuchkey\n", "line 1: unknown key \"nosuchkey\""},
    {"BindUnknownButton", "0 bind Fire button1 z\n", "line 1: unknown controller button \"z\""},
    {"ButtonWithBadState", "0 button a pressed\n", "line 1: button a must be followed by down or up"},
};

INSTANTIATE_TEST_SUITE_P(InputParse, InputScriptErrors, ::testing::ValuesIn(kParseErrors),
                         [](const auto& info) { return std::string(info.param.name); });

// The input service drives the engine's input from the scene's frame: the script's clock is the
// sum of frame times, and its problems go to the scene's log.
TEST(InputService, FeedsTheScriptAtTheStartOfEachFrame) {
  Input in;
  Engine e;
  e.input = &in;
  e.screenWidth = 800;
  e.screenHeight = 600;
  Scene scene(e);
  // The failed click below is expected, so its message is kept in the log's lines and not printed
  // among the test output.
  scene.log().echoToStderr = false;
  scene.AddService(std::make_unique<InputService>());
  ScriptInput script = ScriptInput::Parse("0.03 down 10 10\n0.05 click Nowhere\n");
  in.SetSource(&script);
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    // The clock reads 0.02, 0.04, 0.06 and 0.08, so the press due at 0.03 shows in the second
    // frame. The click due at 0.05 comes in the third, finds no widget in this scene without
    // objects and leaves the pointer as it was.
    scene.Frame(0.02f);
    seen.push_back(Read(in));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"--- @0,0", "DH- @10,10", "-H- @10,10", "-H- @10,10"}));
  // An assert rather than an expect, because back() on an empty list is undefined.
  ASSERT_FALSE(scene.log().Lines().empty());
  EXPECT_NE(scene.log().Lines().back().find("Nowhere"), std::string::npos);
  // The script is declared last and so destroyed first; detaching it here keeps the input from
  // pointing at a dead object while the scene and the input are torn down.
  in.SetSource(nullptr);
}

}  // namespace input_test
}  // namespace tl
