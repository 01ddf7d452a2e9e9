// The player's controls for one run of the program: the primary pointer (the left mouse button or
// the first finger on a touch screen), the keyboard and game controllers, read as the same game
// actions. Events arrive at any time between frames; NewFrame makes them the current frame's, so
// a press and a release between two frames are both seen, each for exactly one frame.
//
// Default bindings (desktop players use the keyboard or a pad, phones the pointer; the player may
// change the keys and buttons, see InputBindings):
//   MoveAxis    W A S D or the arrow keys, and a controller's left stick (dead zone 0.2)
//   Fire        Space, or the controller's A button or right trigger
//   SwitchView  V or Tab, or the controller's Y button
//   Confirm     Return (or the keypad's Enter), or the controller's Start button
//   Back        Escape, or the controller's B or Back button
//   Pause       Escape, or the controller's Start button (the program's pause menu reads it)
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

#include "engine/input/InputBindings.h"
#include "engine/math/Math.h"

namespace tl {

class InputSource;
class InputListener;

enum class Action { Fire, SwitchView, Confirm, Back, Pause };
inline constexpr int kActionCount = 5;
static_assert(int(Control::Pause) == kActionCount - 1, "each Action is the Control of the same number");
// What the player last used: the hints speak of fingers, keys or pad buttons accordingly.
enum class InputDevice { Pointer, Keyboard, Controller };

class Input {
 public:
  static constexpr int kControllers = 4;

  Input() = default;
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- feeding ---
  // Live events from the app's SDL loop. Pointer positions are turned from SDL's window pixels
  // (y down) into the game's screen pixels (y up) with the screen height.
  void HandleSdlEvent(const SDL_Event& e);
  void SetScreenSize(int width, int height) { screenWidth_ = width; screenHeight_ = height; }
  // Drawable pixels per window point along x and y (2 on a HiDPI display): mouse events come in
  // points while the screen is laid out in pixels.
  void SetPointerScale(Vec2 pixelsPerPoint) { pointerScale_ = pixelsPerPoint; }
  // The end of one frame's input and the start of the next: last frame's presses and releases
  // end, everything received since the last call becomes current.
  void NewFrame();
  // Advances the play clock by one frame and lets the source (if any) add its due events; call
  // before NewFrame so that they belong to the frame being started.
  void FeedSource(double frameSeconds);
  void SetSource(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }
  // Hears each primitive control that changes something (null: nobody).
  void SetListener(InputListener* listener) { listener_ = listener; }
  double playTime() const { return playTime_; }

  // The primitive controls that SDL events and scripts are both turned into.
  void PointerDown(Vec2 position);
  void PointerMove(Vec2 position);
  void PointerUp();
  void KeyDown(Key key);
  void KeyUp(Key key);
  void ControllerButton(int32_t controllerId, SDL_GameControllerButton button, bool down);
  void ControllerAxis(int32_t controllerId, SDL_GameControllerAxis axis, float value);  // -1..1
  void ReleaseAll();  // focus lost: everything held is let go
  // How much of a controller stick's travel does nothing (0.2 unless the player changes it).
  void SetStickDeadZone(float deadZone) { stickDeadZone_ = deadZone; }
  float stickDeadZone() const { return stickDeadZone_; }

  // --- reading (the current frame) ---
  bool GetPointerDown() const { return cur_.down; }  // went down this frame
  bool GetPointer() const { return cur_.held; }      // held at the end of this frame
  bool GetPointerUp() const { return cur_.up; }      // went up this frame
  // In this frame both edges came, the release first (a quick lift and a new touch).
  bool pointerUpBeforeDown() const { return cur_.upFirst; }
  Vec2 pointerPosition() const { return cur_.position; }  // screen pixels from the bottom left

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;

  Vec2 MoveAxis() const;  // length at most 1; x right, y forward/up
  bool GetAction(Action a) const { return actionHeld_[size_t(a)]; }
  // The device of the latest press, key or stick push (the pointer until anything else is used).
  InputDevice lastDevice() const { return lastDevice_; }
  // The first key and pad button bound to a control (SDLK_UNKNOWN or -1 when there is none).
  Key BoundKey(Control c) const;
  int BoundButton(Control c) const;
  Key BoundKey(Action a) const { return BoundKey(Control(a)); }
  int BoundButton(Action a) const { return BoundButton(Control(a)); }
  bool GetActionDown(Action a) const { return actionDown_[size_t(a)]; }
  // Pressed this frame by one of its keys (not a pad button).
  bool GetActionKeyDown(Action a) const;

  // --- bindings ---
  // The keys and buttons of the controls from the next frame on; the listener hears each
  // binding that changes, so that a recording replays with the bindings of its moment.
  void SetBindings(const InputBindings& bindings);
  const InputBindings& bindings() const { return bindings_; }
  // Waiting for the player to name a new key or button: the next key or button pressed is kept
  // for TakeCaptured instead of reaching the game (and a recording); its release is not seen.
  void BeginCapture();
  void EndCapture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  // What was pressed while capturing (false while nothing yet); ends the capture.
  bool TakeCaptured(Key& key, int& button);

 private:
  struct PointerState {
    bool down = false, up = false, held = false, upFirst = false;
    Vec2 position{0.f};
  };
  enum class PointerOwner { None, Mouse, Finger, Direct };
  struct Controller {
    int32_t id = -1;  // the joystick instance id; -1 for a free slot
    SDL_GameController* handle = nullptr;
    uint32_t held = 0, pendingDown = 0, down = 0;  // one bit per SDL_GameControllerButton
    Vec2 stick{0.f};
    float rightTrigger = 0.f;
  };
  // Keycodes are either printable characters (below 128) or scancodes with a flag bit.
  static constexpr int kKeySlots = 128 + SDL_NUM_SCANCODES;
  static int KeySlot(Key key);
  // kHeld is the latest state as events arrive; kCurHeld, kDown and kUp are the current frame's.
  enum KeyBits : uint8_t { kHeld = 1, kPendingDown = 2, kPendingUp = 4, kDown = 8, kUp = 16, kCurHeld = 32 };
  Controller* FindController(int32_t id, bool create);
  Vec2 ToScreen(float windowX, float windowY) const;  // a mouse position in window points
  Vec2 FingerToScreen(float x, float y) const;        // a touch, in fractions of the window
  void UpdateActions();
  bool ActionHeldNow(Action a) const;
  bool ActionPressedThisFrame(Action a) const;
  bool ControlKeyHeld(Control c) const;

  PointerState pending_, cur_;
  PointerOwner owner_ = PointerOwner::None;
  int64_t fingerId_ = 0;
  std::array<uint8_t, kKeySlots> keys_{};
  std::array<Controller, kControllers> controllers_{};     // as events arrive
  std::array<Controller, kControllers> controllersCur_{};  // the current frame's
  std::array<bool, kActionCount> actionHeld_{}, actionDown_{}, actionHeldLast_{};
  float stickDeadZone_ = 0.2f;
  InputSource* source_ = nullptr;
  InputListener* listener_ = nullptr;
  double playTime_ = 0;
  int screenWidth_ = 1280, screenHeight_ = 720;
  Vec2 pointerScale_{1.f, 1.f};
  InputDevice lastDevice_ = InputDevice::Pointer;
  InputBindings bindings_ = InputBindings::Defaults();
  bool capturing_ = false, captured_ = false;
  Key capturedKey_ = SDLK_UNKNOWN;
  int capturedButton_ = InputBindings::kNoButton;
};

}  // namespace tl
