// Told of every primitive control as it reaches the Input, before it becomes a frame's: what a
// recorder needs to write a game's input down as an input script.
#pragma once
#include <SDL.h>

#include "engine/input/InputBindings.h"
#include "engine/math/Math.h"

namespace tl {

class InputListener {
 public:
  virtual ~InputListener() = default;
  virtual void PointerDown(Vec2 position) = 0;
  virtual void PointerMove(Vec2 position) = 0;
  virtual void PointerUp() = 0;
  virtual void Key(SDL_Keycode key, bool down) = 0;
  virtual void ControllerButton(SDL_GameControllerButton button, bool down) = 0;
  virtual void ControllerAxis(SDL_GameControllerAxis axis, float value) = 0;
  // A slot of the bindings now holds another key (or pad button, when `button`).
  virtual void Bound(Control control, bool button, int slot, int code) {}
};

}  // namespace tl
