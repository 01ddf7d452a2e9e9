// The player's own keys and buttons: a rebound key is the one that fires and steers, a clash is
// refused without changing anything, the panel's wait for a key keeps that key from the game,
// and the file's names come back as they were saved or fall back to the defaults.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputListener.h"
#include "engine/input/ScriptInput.h"

namespace tl {
namespace input_bindings_test {

// Starts from the defaults and changes one key slot, leaving the others as they were:
// With(Control::Fire, 1, SDLK_f) adds F in the second slot while Space stays in the first. The
// change goes through SetKey, so a key that clashes fails the calling test here, but the test
// still runs on with the bindings returned.
InputBindings With(Control c, int slot, Key k) {
  InputBindings b = InputBindings::Defaults();
  EXPECT_TRUE(b.SetKey(c, slot, k));
  return b;
}

TEST(InputRebinding, TheReboundKeyFiresAndSteersAndTheOldOneNoLonger) {
  struct Case {
    const char* name;
    Control control;
    Key newKey, oldKey;
  };
  // Each oldKey is the default in slot 0, the slot the test overwrites. A key from another slot
  // would still work after the rebind and fail the second half.
  const Case cases[] = {
      {"fire on F", Control::Fire, SDLK_f, SDLK_SPACE},
      {"switch view on G", Control::SwitchView, SDLK_g, SDLK_v},
      {"pause on P", Control::Pause, SDLK_p, SDLK_ESCAPE},
      {"forward on I", Control::Forward, SDLK_i, SDLK_w},
      {"left on J", Control::Left, SDLK_j, SDLK_a},
  };
  // Tells whether a control is in effect this frame. The four directions have no action of their
  // own and are read from the move axis, past half way. The rest are cast to Action, which needs
  // both enums to give a shared control the same value, and must be both newly pressed and held.
  auto reads = [](const Input& in, Control c) {
    Vec2 m = in.MoveAxis();
    switch (c) {
      case Control::Forward: return m.y > 0.5f;
      case Control::Backward: return m.y < -0.5f;
      case Control::Left: return m.x < -0.5f;
      case Control::Right: return m.x > 0.5f;
      default: return in.GetActionDown(Action(c)) && in.GetAction(Action(c));
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    in.SetBindings(With(c.control, 0, c.newKey));
    in.KeyDown(c.newKey);
    // Input is fed first and read after NewFrame, an order all these tests follow.
    in.NewFrame();
    EXPECT_TRUE(reads(in, c.control));
    // The new key must be up before the old one is tried: if it were still held, the axis would
    // stay tilted and the old key would seem to steer.
    in.KeyUp(c.newKey);
    in.NewFrame();
    in.KeyDown(c.oldKey);
    in.NewFrame();
    EXPECT_FALSE(reads(in, c.control));
    EXPECT_TRUE(in.GetKeyDown(c.oldKey)) << "the key itself is still read as the key it is";
    EXPECT_EQ(in.BoundKey(c.control), c.newKey);
  }
}

TEST(InputRebinding, APadButtonRebindsAndADpadCanDrive) {
  Input in;
  InputBindings b = InputBindings::Defaults();
  ASSERT_TRUE(b.SetButton(Control::Fire, 0, SDL_CONTROLLER_BUTTON_X));
  ASSERT_TRUE(b.SetButton(Control::Forward, 0, SDL_CONTROLLER_BUTTON_DPAD_UP));
  in.SetBindings(b);
  // A is the default fire button. SetButton replaced it in slot 0, so it must now do nothing.
  in.ControllerButton(2, SDL_CONTROLLER_BUTTON_A, true);
  in.NewFrame();
  EXPECT_FALSE(in.GetAction(Action::Fire));
  in.ControllerButton(2, SDL_CONTROLLER_BUTTON_X, true);
  in.ControllerButton(2, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  in.NewFrame();
  EXPECT_TRUE(in.GetActionDown(Action::Fire));
  // A button has no travel, so the D-pad gives a full push forward, exactly 1, with no sideways
  // part.
  EXPECT_EQ(in.MoveAxis(), Vec2(0, 1));
  EXPECT_EQ(in.BoundButton(Action::Fire), SDL_CONTROLLER_BUTTON_X);
}

TEST(InputRebinding, AClashWithAControlReadAtTheSameTimeIsRefusedAndNothingChanges) {
  struct Case {
    const char* name;
    Control control;
    bool button;
    // A key code or a pad button, as `button` says.
    int code;
    bool accepted;
    Control clash;  // when refused
  };
  const Case cases[] = {
      {"fire on W drives too", Control::Fire, false, SDLK_w, false, Control::Forward},
      {"pause on V switches the view", Control::Pause, false, SDLK_v, false, Control::SwitchView},
      {"back on Return confirms", Control::Back, false, SDLK_RETURN, false, Control::Confirm},
      {"switch view on pad A fires", Control::SwitchView, true, SDL_CONTROLLER_BUTTON_A, false, Control::Fire},
      // Menus and play are never read together: Esc and Start already serve one of each.
      {"confirm on Space, read on menus", Control::Confirm, false, SDLK_SPACE, true, Control::Fire},
      {"back on pad A", Control::Back, true, SDL_CONTROLLER_BUTTON_A, true, Control::Fire},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputBindings b = InputBindings::Defaults();
    // No case expects Right, so a refusal that forgets to name the clashing control fails the
    // check below.
    Control clash = Control::Right;
    bool ok = c.button ? b.SetButton(c.control, 0, c.code, &clash) : b.SetKey(c.control, 0, c.code, &clash);
    EXPECT_EQ(ok, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(c.button ? b.HasButton(c.control, c.code) : b.HasKey(c.control, c.code));
    } else {
      EXPECT_EQ(clash, c.clash);
      // The whole set is compared, so a refused change may not leave a trace in any other slot
      // either.
      EXPECT_EQ(b, InputBindings::Defaults());
    }
  }
}

// Writes down the keys, buttons and binding changes passed on to a listener, one line each and in
// order, so that a test can compare the whole list. Pointer and axis events are dropped.
struct Heard : InputListener {
  std::vector<std::string> lines;
  void PointerDown(Vec2) override {}
  void PointerMove(Vec2) override {}
  void PointerUp() override {}
  void Key(SDL_Keycode key, bool down) override { lines.push_back(std::string("key ") + SDL_GetKeyName(key) + (down ? " down" : " up")); }
  void ControllerButton(SDL_GameControllerButton b, bool down) override {
    lines.push_back(std::string("button ") + SDL_GameControllerGetStringForButton(b) + (down ? " down" : " up"));
  }
  void ControllerAxis(SDL_GameControllerAxis, float) override {}
  void Bound(Control c, bool button, int slot, int code) override {
    // Slots count from 0 in code and from 1 in names, so slot 1 is written as key2.
    lines.push_back(std::string("bind ") + InputBindings::FileName(c) + (button ? " button" : " key") + std::to_string(slot + 1) +
                    " " + std::to_string(code));
  }
};

TEST(InputRebinding, TheKeyNamedWhileWaitingNeverReachesTheGameOrARecording) {
  Input in;
  Heard heard;
  in.SetListener(&heard);
  in.BeginCapture();
  in.KeyDown(SDLK_f);
  in.NewFrame();
  EXPECT_FALSE(in.GetKeyDown(SDLK_f));
  Key key = SDLK_UNKNOWN;
  int button = -1;
  ASSERT_TRUE(in.TakeCaptured(key, button));
  EXPECT_EQ(key, SDLK_f);
  EXPECT_FALSE(in.capturing());
  // The release has to be swallowed as well, or the game would see a key go up that it never saw
  // go down.
  in.KeyUp(SDLK_f);  // its release comes after the wait is over
  in.NewFrame();
  EXPECT_FALSE(in.GetKeyUp(SDLK_f));
  in.BeginCapture();
  in.ControllerButton(1, SDL_CONTROLLER_BUTTON_Y, true);
  in.NewFrame();
  EXPECT_FALSE(in.GetAction(Action::SwitchView));
  ASSERT_TRUE(in.TakeCaptured(key, button));
  EXPECT_EQ(button, SDL_CONTROLLER_BUTTON_Y);
  // `key` still holds F from the first capture, so this shows that TakeCaptured clears the kind
  // that was not named.
  EXPECT_EQ(key, SDLK_UNKNOWN);
  in.ControllerButton(1, SDL_CONTROLLER_BUTTON_Y, false);
  // Covers both captures, presses and releases alike. front() is evaluated only when the check
  // fails, so the list is not empty then.
  EXPECT_TRUE(heard.lines.empty()) << heard.lines.front();
  // Once done, keys play again, and a change of binding is heard slot by slot.
  in.SetBindings(With(Control::Fire, 1, SDLK_f));
  in.KeyDown(SDLK_f);
  in.NewFrame();
  EXPECT_TRUE(in.GetActionDown(Action::Fire));
  // `heard` is declared after `in` and is destroyed first, so it is detached before it goes.
  in.SetListener(nullptr);
  // Only the slot that differs from the previous bindings is reported, and its line comes before
  // the key press that uses it.
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"bind Fire key2 " + std::to_string(SDLK_f), "key F down"}));
}

TEST(InputRebinding, AScriptCanRebindAndARefusedBindIsReported) {
  ScriptInput script = ScriptInput::Parse(
      "0 bind Fire key1 left shift\n"
      "0 bind SwitchView button1 x\n"
      "0.1 bind Pause key1 w\n"
      "0.1 key left shift down\n");
  Input in;
  in.SetSource(&script);
  // Reaches the two lines at 0 but not those at 0.1, which wait for the next feed.
  in.FeedSource(0.05);
  in.NewFrame();
  EXPECT_EQ(in.bindings().key(Control::Fire, 0), SDLK_LSHIFT);
  EXPECT_EQ(in.bindings().button(Control::SwitchView, 0), SDL_CONTROLLER_BUTTON_X);
  in.FeedSource(0.1);
  in.NewFrame();
  EXPECT_TRUE(in.GetActionDown(Action::Fire));
  // W already drives forward, so the third line is refused and Pause keeps Esc. The fourth line
  // still runs, as the shot above shows.
  EXPECT_EQ(in.bindings().key(Control::Pause, 0), SDLK_ESCAPE);
  std::string error;
  ASSERT_TRUE(script.TakeError(error));
  EXPECT_NE(error.find("line 3"), std::string::npos) << error;
  EXPECT_NE(error.find("Drive forward"), std::string::npos) << error;
  in.SetSource(nullptr);
}

TEST(InputBindingNames, RoundTripThroughTheFilesNames) {
  InputBindings b = InputBindings::Defaults();
  ASSERT_TRUE(b.SetKey(Control::Fire, 0, SDLK_LCTRL));
  // SDLK_UNKNOWN empties the slot. The comparison below needs it to come back empty, not refilled
  // with its default.
  ASSERT_TRUE(b.SetKey(Control::SwitchView, 1, SDLK_UNKNOWN));
  ASSERT_TRUE(b.SetButton(Control::Back, 1, SDL_CONTROLLER_BUTTON_X));
  // A swap: each name is taken by the other's default, and both must survive.
  ASSERT_TRUE(b.SetKey(Control::Forward, 0, SDLK_F5));
  // W can be taken only because Forward was first moved to F5. Going straight to S would have
  // clashed with Backward, so the swap takes three steps: Forward to F5, Backward to W, Forward to
  // S.
  ASSERT_TRUE(b.SetKey(Control::Backward, 0, SDLK_w));
  ASSERT_TRUE(b.SetKey(Control::Forward, 0, SDLK_s));
  auto names = b.ToNames();
  EXPECT_EQ(names["bind.Fire.key1"], "Left Ctrl");
  EXPECT_EQ(names["bind.SwitchView.key2"], "");
  EXPECT_EQ(names["bind.Back.button2"], "x");
  EXPECT_EQ(names["bind.Forward.key1"], "S");
  std::vector<std::string> problems;
  // Setting the names one at a time over the defaults would not do: Forward on S would clash with
  // the S that Backward has by default.
  EXPECT_EQ(InputBindings::FromNames(names, problems), b);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_EQ(InputBindings::FromNames({}, problems), InputBindings::Defaults());
}

// A bad name costs only its own slot. When two controls name the same key, one keeps it and the
// other goes back to its default: with F named for both, Pause returns to Esc.
TEST(InputBindingNames, AnUnknownOrDuplicateNameFallsBackToItsDefaultWithOneLine) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> names;
    Control control;
    bool button;
    int slot;
    int expected;
    const char* problem;  // a part of the one line
  };
  const Case cases[] = {
      {"no such key", {{"bind.Fire.key1", "Blaster"}}, Control::Fire, false, 0, SDLK_SPACE, "Blaster"},
      {"no such button", {{"bind.Fire.button1", "trigger"}}, Control::Fire, true, 0, SDL_CONTROLLER_BUTTON_A, "trigger"},
      {"a key that drives", {{"bind.SwitchView.key1", "W"}}, Control::SwitchView, false, 0, SDLK_v, "already bound"},
      {"named twice", {{"bind.Fire.key1", "F"}, {"bind.Pause.key1", "F"}}, Control::Pause, false, 0, SDLK_ESCAPE, "already bound"},
      {"a button that fires", {{"bind.Pause.button1", "a"}}, Control::Pause, true, 0, SDL_CONTROLLER_BUTTON_START, "already bound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> problems;
    InputBindings b = InputBindings::FromNames(c.names, problems);
    EXPECT_EQ(c.button ? b.button(c.control, c.slot) : b.key(c.control, c.slot), c.expected);
    // Must stop the test here, since the next line reads the first entry.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    // Every other slot is as the file or the defaults have it, and nothing clashes.
    for (int x = 0; x < InputBindings::kControls; ++x)
      for (int s = 0; s < InputBindings::kPerControl; ++s) {
        // Asks about a key the control itself holds, so a clash can only come from another
        // control.
        EXPECT_FALSE(b.KeyClash(Control(x), b.key(Control(x), s))) << x << "/" << s;
        EXPECT_FALSE(b.ButtonClash(Control(x), b.button(Control(x), s))) << x << "/" << s;
      }
  }
}

}  // namespace input_bindings_test
}  // namespace tl
