// A written input script that plays the game as a player would, for tests, demos and the harness.
// One event per line, `<seconds> <verb> <arguments>`, times in seconds of play, never decreasing:
//   0.5 down 640 360        the primary pointer goes down at x, y (screen pixels, y up)
//   0.6 move 700 360        it moves (held or not)
//   0.7 up                  it is lifted where it is
//   1.0 key space down      a key, by its SDL name ("w", "left", "return", "f1"), goes down or up
//   2.0 click Canvas/Play   a press on the centre of that widget, released on the next frame
//   3.0 call GameManager.PlayBtn [2]   handed to the call handler, with an optional integer
//   4.0 axis leftx -0.5     a game controller's axis, by its SDL name, to a value in -1..1
//   4.1 button start down   a game controller's button, by its SDL name, goes down or up
//   5.0 bind Fire key1 F    from now on a control's key (key1, key2) or pad button (button1,
//                           button2) is another, by its SDL name, or none; a recording made by
//                           a player who changed the bindings carries them this way
// Blank lines and lines starting with # are skipped; a bad line is a ScriptError naming its
// number. An event is applied in the first frame whose play time has reached it; a click takes
// two frames of its own (press, release), so the events after it wait for the frame after that.
#pragma once
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace tl {

struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class ScriptInput : public InputSource {
 public:
  // Finds the centre of a widget by its object path, in screen pixels (y up); false if it is not
  // on screen. The harness points it at the current scene's UiSystem::WidgetCentre.
  using WidgetLocator = std::function<bool(const std::string& objectPath, Vec2& centre)>;
  using CallHandler = std::function<void(const std::string& type, const std::string& op, std::optional<int> arg)>;

  enum class Verb { Down, Move, Up, Key, Click, Call, Axis, Button, Bind };
  // The one controller a script plays with, an id no real controller gets.
  static constexpr int32_t kScriptController = 1 << 30;
  struct Event {
    double time = 0;
    Verb verb = Verb::Down;
    int line = 0;
    Vec2 position{0.f};
    Key key = SDLK_UNKNOWN;
    bool keyDown = false;  // also a button's
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
    SDL_GameControllerButton button = SDL_CONTROLLER_BUTTON_INVALID;
    float value = 0;  // an axis's
    Control control = Control::Fire;  // a bind's, with `keyDown` for a button slot and `slot`
    int slot = 0;
    int code = 0;  // the key or button bound, SDLK_UNKNOWN / -1 for none
    std::string target;  // the widget of a click, the type of a call
    std::string op;      // the operation of a call
    std::optional<int> argument;
  };

  static ScriptInput Parse(std::string_view text);  // throws ScriptError
  static ScriptInput Load(const std::string& path);  // throws ScriptError

  void SetWidgetLocator(WidgetLocator locator) { locator_ = std::move(locator); }
  void SetCallHandler(CallHandler handler) { onCall_ = std::move(handler); }

  void Feed(double time, Input& input) override;
  bool TakeError(std::string& out) override;

  const std::vector<Event>& events() const { return events_; }
  bool finished() const { return next_ >= events_.size() && !releasePending_; }
  double endTime() const { return events_.empty() ? 0.0 : events_.back().time; }

 private:
  std::vector<Event> events_;
  size_t next_ = 0;
  bool releasePending_ = false;
  WidgetLocator locator_;
  CallHandler onCall_;
  std::vector<std::string> errors_;
};

}  // namespace tl
