// Something other than the player that drives the controls: a recorded or written script that
// a test or a demo plays back. It is fed once per frame, before the frame's input becomes current.
#pragma once
#include <string>

namespace tl {

class Input;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Applies everything due at `time` (seconds of play since the first frame) to `input`.
  virtual void Feed(double time, Input& input) = 0;
  // Hands out, one at a time, the problems met while feeding (a click on a widget that is not on
  // screen); the input service writes them to the log.
  virtual bool TakeError(std::string& out) { return false; }
};

}  // namespace tl
