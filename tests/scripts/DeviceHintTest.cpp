// Hints that follow the device the player last used, naming the key or pad button bound to the
// action they ask for.
#include <gtest/gtest.h>

#include "engine/EngineScene.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "scripts/DeviceHint.h"
#include "scripts/GameTypes.h"

namespace tl::test {
namespace device_hint_test {

// The input is declared before the scene and so destroyed after it, which matters because the
// scene's engine holds a pointer to it.
class DeviceHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    Engine engine;
    engine.input = &input;
    scene = MakeScene(engine);
    SceneObject& o = scene->CreateObject("Hint");
    text = &o.AddComponent<Text>();
    hint = &o.AddComponent<DeviceHint>();
    hint->label = text;
    // Names in braces stand for actions and are replaced by the key or button bound to them; this
    // text has none and is shown as written.
    hint->touchText = "Tap FIRE";
    hint->keyboardText = "{Fire}: fire, {SwitchView}: look";
    hint->controllerText = "{Fire}: fire";
  }
  // Tests feed their events before calling this, so the device last used has to outlast NewFrame
  // for the hint to see it.
  void Frame() {
    input.NewFrame();
    scene->Frame(1.f / 60.f);
  }
  Input input;
  std::unique_ptr<Scene> scene;
  Text* text = nullptr;
  DeviceHint* hint = nullptr;
};

TEST_F(DeviceHintTest, FollowsTheDeviceLastUsedWithTheBoundNames) {
  Frame();
  EXPECT_EQ(text->text, "Tap FIRE") << "before anything is pressed: the pointer's hint";
  // W is neither Fire nor SwitchView: any key marks the keyboard as the device in use, and the
  // hint still names the bound keys.
  input.KeyDown(SDLK_w);
  Frame();
  EXPECT_EQ(text->text, "Space: fire, V: look");
  input.KeyUp(SDLK_w);
  // X is pressed, yet the text names A, the button bound to Fire.
  input.ControllerButton(3, SDL_CONTROLLER_BUTTON_X, true);
  Frame();
  EXPECT_EQ(text->text, "A: fire");
  input.ControllerAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0.05f);  // drift of a resting stick
  input.PointerDown({10, 10});
  Frame();
  EXPECT_EQ(text->text, "Tap FIRE");
  input.ControllerAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0.9f);  // a real push
  Frame();
  EXPECT_EQ(text->text, "A: fire");
}

TEST_F(DeviceHintTest, ADeviceWithoutATextOfItsOwnKeepsTheTouchText) {
  // An empty text counts as none, so the controller falls back to touchText.
  hint->controllerText.clear();
  input.ControllerButton(1, SDL_CONTROLLER_BUTTON_A, true);
  Frame();
  EXPECT_EQ(text->text, "Tap FIRE");
  // A name used twice is replaced in both places.
  EXPECT_EQ(DeviceHint::WithBindings("{Fire} {Fire} {Confirm}", InputDevice::Keyboard, InputBindings::Defaults()),
            "Space Space Return");
  EXPECT_EQ(DeviceHint::WithBindings("{Forward} {Left} {Backward} {Right}", InputDevice::Keyboard, InputBindings::Defaults()),
            "W A S D");
}

TEST_F(DeviceHintTest, NamesTheKeysAndButtonsThePlayerBound) {
  input.KeyDown(SDLK_w);
  Frame();
  EXPECT_EQ(text->text, "Space: fire, V: look");
  InputBindings b = InputBindings::Defaults();
  // Asserted, because with a refused binding the texts expected below would mean nothing.
  ASSERT_TRUE(b.SetKey(Control::Fire, 0, SDLK_LCTRL));
  ASSERT_TRUE(b.SetKey(Control::SwitchView, 0, SDLK_UNKNOWN));  // the second key (Tab) is named then
  ASSERT_TRUE(b.SetButton(Control::Fire, 0, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
  // Until this call the edits exist in the local copy b alone; no new key press is needed for the
  // hint to change.
  input.SetBindings(b);
  Frame();
  EXPECT_EQ(text->text, "Left Ctrl: fire, Tab: look") << "the shown hint follows a change at once";
  ASSERT_TRUE(b.SetKey(Control::Forward, 0, SDLK_i));
  EXPECT_EQ(DeviceHint::WithBindings("{Forward} {Backward}", InputDevice::Keyboard, b), "I S");
  input.ControllerButton(3, SDL_CONTROLLER_BUTTON_X, true);
  Frame();
  EXPECT_EQ(text->text, "RIGHTSHOULDER: fire");
}

}  // namespace device_hint_test
}  // namespace tl::test
