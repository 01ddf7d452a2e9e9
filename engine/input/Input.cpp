/*
 * Turns SDL events and direct calls into pointer, key and controller state, and that state into
 * game actions once per frame. Arriving input lands in pending_, controllers_ and the kHeld and
 * kPending bits of keys_. NewFrame carries it over to cur_, controllersCur_ and the frame bits of
 * keys_, then works out the actions from those. The per-frame readers look at this second set, so
 * their answers hold still until the next NewFrame, however many events come in between.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/input/InputListener.h"
#include "engine/input/InputSource.h"

namespace tl {

namespace {

constexpr float kTriggerPressed = 0.5f;

// Button 3 gives 8. An unbound or out-of-range button gives 0, which matches no mask, and keeps
// the shift within 32 bits.
uint32_t ButtonBit(int button) { return button >= 0 && button < 32 ? 1u << button : 0u; }

}  // namespace

// SDL closes its open controllers itself when the subsystem quits, so after that the handles are
// dead and must not be closed again.
Input::~Input() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  for (auto& c : controllers_)
    if (c.handle) SDL_GameControllerClose(c.handle);
}

// Character keys keep their own number and scancode keys follow from 128: the up arrow, scancode
// 82, gets slot 210. SDLK_UNKNOWN is 0 and gets -1, so an empty binding reads as not pressed.
int Input::KeySlot(Key key) {
  if (key > 0 && key < 128) return key;
  if (key & SDLK_SCANCODE_MASK) {
    int code = key & ~SDLK_SCANCODE_MASK;
    if (code > 0 && code < SDL_NUM_SCANCODES) return 128 + code;
  }
  return -1;  // a character key of another layout: not bound to anything
}

// Touches come as fractions from the top left: y 0.25 on a screen 720 high becomes 720 - 180 =
// 540.
Vec2 Input::FingerToScreen(float x, float y) const {
  return {x * float(screenWidth_), float(screenHeight_) - y * float(screenHeight_)};
}

// The scale is applied before the flip: with scale 2 and height 1440, window y 100 becomes 1440 -
// 200 = 1240.
Vec2 Input::ToScreen(float windowX, float windowY) const {
  return {windowX * pointerScale_.x, float(screenHeight_) - windowY * pointerScale_.y};
}

// ---------------------------------------------------------------- feeding

void Input::HandleSdlEvent(const SDL_Event& e) {
  // The mouse or finger that presses first owns the pointer until it lets go. Presses, moves and
  // releases of the others are dropped meanwhile, so a second finger cannot drag the pointer away
  // or end the press.
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events count.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ != PointerOwner::None) break;
      owner_ = PointerOwner::Mouse;
      PointerDown(ToScreen(float(e.button.x), float(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || owner_ != PointerOwner::Mouse) break;
      // The release may be elsewhere than the last motion event, so the position is brought up to
      // date before the pointer goes up.
      PointerMove(ToScreen(float(e.button.x), float(e.button.y)));
      PointerUp();
      owner_ = PointerOwner::None;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // With no owner this is hovering, which still moves the pointer.
      if (owner_ == PointerOwner::None || owner_ == PointerOwner::Mouse)
        PointerMove(ToScreen(float(e.motion.x), float(e.motion.y)));
      break;
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || owner_ != PointerOwner::None) break;
      owner_ = PointerOwner::Finger;
      fingerId_ = e.tfinger.fingerId;
      PointerDown(FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (owner_ == PointerOwner::Finger && e.tfinger.fingerId == fingerId_)
        PointerMove(FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (owner_ != PointerOwner::Finger || e.tfinger.fingerId != fingerId_) break;
      PointerMove(FingerToScreen(e.tfinger.x, e.tfinger.y));
      PointerUp();
      owner_ = PointerOwner::None;
      break;
    case SDL_KEYDOWN:
      // A captured key is not marked held, so without this test its repeats would count as new
      // presses once the capture ends.
      if (!e.key.repeat) KeyDown(e.key.keysym.sym);
      break;
    case SDL_KEYUP:
      KeyUp(e.key.keysym.sym);
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) break;
      SDL_GameController* gc = SDL_GameControllerOpen(e.cdevice.which);  // `which` is a device index here
      if (!gc) break;
      // Later events name the pad by its instance id, so the slot is filed under that and not
      // under the device index.
      Controller* c = FindController(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc)), true);
      // SDL counts the opens of a pad. If the slot already has a handle, the close undoes the open
      // above; if no slot is free, the pad is not kept open.
      if (c && !c->handle) c->handle = gc;
      else SDL_GameControllerClose(gc);
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (Controller* c = FindController(e.cdevice.which, false)) {
        if (c->handle && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_GameControllerClose(c->handle);
        *c = Controller{};  // its buttons are let go, its stick is centred
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      ControllerButton(e.cbutton.which, SDL_GameControllerButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The raw range is -32768 to 32767, so full negative travel would come out just past -1
      // without the clamp.
      ControllerAxis(e.caxis.which, SDL_GameControllerAxis(e.caxis.axis), std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f));
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) SetScreenSize(e.window.data1, e.window.data2);
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      break;
    default:
      break;
  }
}

Key Input::BoundKey(Control c) const {
  for (int s = 0; s < InputBindings::kPerControl; ++s)
    if (bindings_.key(c, s) != SDLK_UNKNOWN) return bindings_.key(c, s);
  return SDLK_UNKNOWN;
}

int Input::BoundButton(Control c) const {
  for (int s = 0; s < InputBindings::kPerControl; ++s)
    if (bindings_.button(c, s) >= 0) return bindings_.button(c, s);
  return InputBindings::kNoButton;
}

void Input::SetBindings(const InputBindings& bindings) {
  if (bindings == bindings_) return;
  // Compared slot by slot while bindings_ still holds the old set. A cleared slot is reported too,
  // with SDLK_UNKNOWN or kNoButton as its new value.
  if (listener_)
    for (int c = 0; c < InputBindings::kControls; ++c)
      for (int s = 0; s < InputBindings::kPerControl; ++s) {
        if (bindings.key(Control(c), s) != bindings_.key(Control(c), s))
          listener_->Bound(Control(c), false, s, bindings.key(Control(c), s));
        if (bindings.button(Control(c), s) != bindings_.button(Control(c), s))
          listener_->Bound(Control(c), true, s, bindings.button(Control(c), s));
      }
  bindings_ = bindings;
}

void Input::BeginCapture() {
  capturing_ = true;
  captured_ = false;
  capturedKey_ = SDLK_UNKNOWN;
  capturedButton_ = InputBindings::kNoButton;
}

// One of the two results is set and the other says none. When nothing was captured, both arguments
// are left untouched.
bool Input::TakeCaptured(Key& key, int& button) {
  if (!captured_) return false;
  key = capturedKey_;
  button = capturedButton_;
  captured_ = capturing_ = false;
  return true;
}

void Input::PointerDown(Vec2 position) {
  lastDevice_ = InputDevice::Pointer;
  if (listener_) listener_->PointerDown(position);
  pending_.position = position;
  if (pending_.held) return;
  // A release already waiting in this frame came before this press. Lifting and touching again
  // between two frames sets upFirst; a single tap, down then up, leaves it false.
  pending_.upFirst = pending_.up;
  pending_.held = true;
  pending_.down = true;
}

void Input::PointerMove(Vec2 position) {
  if (listener_ && position != pending_.position) listener_->PointerMove(position);
  pending_.position = position;
}

// Without a press there is nothing to release, so ReleaseAll can call this at any time.
void Input::PointerUp() {
  if (!pending_.held) return;
  if (listener_) listener_->PointerUp();
  pending_.held = false;
  pending_.up = true;
}

void Input::KeyDown(Key key) {
  int s = KeySlot(key);
  if (s < 0 || (keys_[size_t(s)] & kHeld)) return;
  if (capturing_ && !captured_) {
    // Never held, so its release is ignored as well.
    captured_ = true;
    capturedKey_ = key;
    return;
  }
  if (listener_) listener_->Key(key, true);
  // kPendingDown stays until NewFrame even if the key is let go first, which is how a quick tap is
  // still seen.
  keys_[size_t(s)] |= kHeld | kPendingDown;
  lastDevice_ = InputDevice::Keyboard;
}

void Input::KeyUp(Key key) {
  int s = KeySlot(key);
  if (s < 0 || !(keys_[size_t(s)] & kHeld)) return;
  if (listener_) listener_->Key(key, false);
  keys_[size_t(s)] = uint8_t((keys_[size_t(s)] & ~kHeld) | kPendingUp);
}

// Looks for the id in all slots before taking a free one, so a pad does not end up in two. A slot
// made by a button or axis call has no handle until a device-added event with the same id brings
// one. Callers that create must still expect null.
Input::Controller* Input::FindController(int32_t id, bool create) {
  for (auto& c : controllers_)
    if (c.id == id) return &c;
  if (!create) return nullptr;
  for (auto& c : controllers_)
    if (c.id < 0) { c = Controller{}; c.id = id; return &c; }
  return nullptr;  // more pads than we listen to
}

void Input::ControllerButton(int32_t controllerId, SDL_GameControllerButton button, bool down) {
  Controller* c = FindController(controllerId, true);
  uint32_t bit = ButtonBit(button);
  if (!c || !bit) return;
  if (down && capturing_ && !captured_ && !(c->held & bit)) {
    captured_ = true;
    capturedButton_ = button;
    return;
  }
  // Told on changes of the held bit alone, so the release of a captured press, which was not
  // marked held, goes unreported.
  if (listener_ && down != bool(c->held & bit)) listener_->ControllerButton(button, down);
  if (down && !(c->held & bit)) {
    lastDevice_ = InputDevice::Controller;
    c->held |= bit;
    c->pendingDown |= bit;
  } else if (!down) {
    c->held &= ~bit;
  }
}

void Input::ControllerAxis(int32_t controllerId, SDL_GameControllerAxis axis, float value) {
  Controller* c = FindController(controllerId, true);
  if (!c) return;
  // The listener gets the value as it came in, before y is flipped, so feeding it back through
  // this method flips it once.
  if (listener_) listener_->ControllerAxis(axis, value);
  // Sticks report y down; the game's move axis has forward up.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) c->stick.x = value;
  else if (axis == SDL_CONTROLLER_AXIS_LEFTY) c->stick.y = -value;
  else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) c->rightTrigger = value;
  if (std::fabs(value) > stickDeadZone_) lastDevice_ = InputDevice::Controller;  // a resting stick's drift is not use
}

// Held keys get a release edge in the next frame. Pads keep their slot, handle and pendingDown, so
// a press that already arrived still counts, while a button kept down through this must be pressed
// again to read as held.
void Input::ReleaseAll() {
  PointerUp();
  owner_ = PointerOwner::None;
  for (int s = 0; s < kKeySlots; ++s)
    if (keys_[size_t(s)] & kHeld) keys_[size_t(s)] = uint8_t((keys_[size_t(s)] & ~kHeld) | kPendingUp);
  for (auto& c : controllers_) {
    c.held = 0;
    c.stick = Vec2(0.f);
    c.rightTrigger = 0.f;
  }
}

void Input::FeedSource(double frameSeconds) {
  // A negative frame time must not turn the play clock back.
  playTime_ += std::max(0.0, frameSeconds);
  if (source_) source_->Feed(playTime_, *this);
}

void Input::NewFrame() {
  cur_ = pending_;
  // The edges last one frame; held and position carry on into the next.
  pending_.down = pending_.up = pending_.upFirst = false;
  for (auto& k : keys_) {
    uint8_t v = k;
    // Bits not copied here are dropped, which ends the last frame's edges. A key pressed and kept
    // down goes from 3 (kHeld, kPendingDown) to 41 (kHeld, kDown, kCurHeld), then to 33 in the
    // next frame. A tap goes from 6 to 24, then to 0.
    k = uint8_t((v & kHeld) | ((v & kHeld) ? kCurHeld : 0) | ((v & kPendingDown) ? kDown : 0) |
                ((v & kPendingUp) ? kUp : 0));
  }
  for (size_t i = 0; i < controllers_.size(); ++i) {
    controllersCur_[i] = controllers_[i];
    controllersCur_[i].down = controllers_[i].pendingDown;
    controllers_[i].pendingDown = 0;
  }
  // Last, since it reads the key bits and controllersCur_ written above.
  UpdateActions();
}

// ---------------------------------------------------------------- reading

bool Input::GetKey(Key key) const {
  int s = KeySlot(key);
  return s >= 0 && (keys_[size_t(s)] & kCurHeld);
}
bool Input::GetKeyDown(Key key) const {
  int s = KeySlot(key);
  return s >= 0 && (keys_[size_t(s)] & kDown);
}
bool Input::GetKeyUp(Key key) const {
  int s = KeySlot(key);
  return s >= 0 && (keys_[size_t(s)] & kUp);
}

bool Input::ControlKeyHeld(Control c) const {
  for (int s = 0; s < InputBindings::kPerControl; ++s)
    if (GetKey(bindings_.key(c, s))) return true;
  for (auto& pad : controllersCur_)
    for (int s = 0; s < InputBindings::kPerControl; ++s)
      if (pad.id >= 0 && (pad.held & ButtonBit(bindings_.button(c, s)))) return true;
  return false;
}

Vec2 Input::MoveAxis() const {
  auto held = [this](Control c) { return ControlKeyHeld(c) ? 1.f : 0.f; };
  // Opposite directions held together cancel out.
  Vec2 v{held(Control::Right) - held(Control::Left), held(Control::Forward) - held(Control::Backward)};
  for (auto& c : controllersCur_) {
    if (c.id < 0) continue;
    float len = glm::length(c.stick);
    // The travel beyond the dead zone is stretched to 0..1, so movement starts from zero at its
    // edge: with a dead zone of 0.2, a push of 0.6 gives 0.4 / 0.8 = 0.5. The min is for corners,
    // where the stick's length can exceed 1.
    if (len > stickDeadZone_) v += c.stick / len * std::min(1.f, (len - stickDeadZone_) / (1.f - stickDeadZone_));
  }
  // Forward and right together give (1, 1), cut to about (0.71, 0.71), so neither diagonals nor
  // keys added to a stick go beyond full speed.
  float len = glm::length(v);
  return len > 1.f ? v / len : v;
}

bool Input::ActionHeldNow(Action a) const {
  if (ControlKeyHeld(Control(a))) return true;
  // The right trigger fires as well; it is an axis, not a button to bind.
  if (a == Action::Fire)
    for (auto& c : controllersCur_)
      if (c.id >= 0 && c.rightTrigger > kTriggerPressed) return true;
  return false;
}

bool Input::GetActionKeyDown(Action a) const {
  for (int s = 0; s < InputBindings::kPerControl; ++s)
    if (GetKeyDown(bindings_.key(Control(a), s))) return true;
  return false;
}

// Reads press edges, not held state, so pressing a second bound key counts again while the first
// is still down. The trigger has no edge here; UpdateActions finds its press.
bool Input::ActionPressedThisFrame(Action a) const {
  if (GetActionKeyDown(a)) return true;
  for (auto& c : controllersCur_)
    for (int s = 0; s < InputBindings::kPerControl; ++s)
      if (c.down & ButtonBit(bindings_.button(Control(a), s))) return true;
  return false;
}

void Input::UpdateActions() {
  for (size_t i = 0; i < actionHeld_.size(); ++i) {
    Action a = Action(i);
    actionHeld_[i] = ActionHeldNow(a);
    // A tap between two frames is a press even though nothing is held any more.
    actionDown_[i] = ActionPressedThisFrame(a) || (actionHeld_[i] && !actionHeldLast_[i]);
    // Stored after the comparison above, which needs last frame's value. That comparison catches
    // the trigger: going from 0.3 to 0.6 between frames turns held from false to true and counts
    // as a press.
    actionHeldLast_[i] = actionHeld_[i];
  }
}

}  // namespace tl
