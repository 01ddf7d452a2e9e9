/*
 * Parses a text script into a list of events and plays them into an Input as their times come due.
 * Parse checks each line in full and throws on the first bad one, so Feed works only with resolved
 * keys, buttons and slots. Feed walks the list once through next_, and releasePending_ carries a
 * click over to the following call. Problems that show only during play, such as a widget that is
 * not on screen, are queued in errors_ until TakeError hands them out.
 */
#include "engine/input/ScriptInput.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace tl {

namespace {

// Carriage returns count as blanks because Load reads in binary mode, which leaves them at the end
// of CRLF lines.
std::string_view Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Splits off the next whitespace-separated word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  return word;
}

// The whole word must be a number: "1.5x" stops at the x and is refused. from_chars also accepts
// "inf" and "nan", which isfinite turns away.
bool ParseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// A number too large for an int is refused as well, since from_chars then reports an error.
bool ParseInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

ScriptInput ScriptInput::Parse(std::string_view text) {
  ScriptInput script;
  int lineNo = 0;
  double lastTime = 0;
  size_t pos = 0;
  // The last line needs no newline: it sets pos to size + 1, which ends the loop. A text that does
  // end in a newline gives one more, empty line, which is skipped.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = Trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    auto fail = [lineNo](const std::string& what) -> ScriptError {
      return ScriptError("input script line " + std::to_string(lineNo) + ": " + what);
    };
    std::string_view rest = line;
    std::string_view timeWord = NextWord(rest);
    std::string_view verb = NextWord(rest);
    Event e;
    e.line = lineNo;
    if (!ParseDouble(timeWord, e.time) || e.time < 0)
      throw fail("expected a time in seconds, got \"" + std::string(timeWord) + "\"");
    // Feed stops at the first event that is not yet due, so an earlier time further down would be
    // applied late. Equal times are allowed and keep their order in the script.
    if (e.time < lastTime)
      throw fail("time " + std::string(timeWord) + " is earlier than the line before (" + std::to_string(lastTime) + ")");
    lastTime = e.time;

    auto point = [&](const char* what) {
      std::string_view x = NextWord(rest), y = NextWord(rest);
      double px = 0, py = 0;
      if (!ParseDouble(x, px) || !ParseDouble(y, py)) throw fail(std::string(what) + " needs a position X Y in pixels");
      e.position = {float(px), float(py)};
    };
    if (verb == "down") {
      e.verb = Verb::Down;
      point("down");
    } else if (verb == "move") {
      e.verb = Verb::Move;
      point("move");
    } else if (verb == "up") {
      e.verb = Verb::Up;
    } else if (verb == "key") {
      e.verb = Verb::Key;
      // The state is the last word; SDL names may hold spaces ("left shift").
      std::string_view all = Trim(rest);
      // For "left shift down" the cut falls before "down", leaving "left shift" as the name. A
      // single word has no cut and leaves the name empty, which is refused below.
      size_t cut = all.find_last_of(" \t");
      std::string_view state = cut == std::string_view::npos ? all : all.substr(cut + 1);
      std::string name(cut == std::string_view::npos ? std::string_view{} : Trim(all.substr(0, cut)));
      rest = {};
      if (name.empty()) throw fail("key needs a key name and down or up");
      e.key = SDL_GetKeyFromName(name.c_str());
      if (e.key == SDLK_UNKNOWN) throw fail("unknown key \"" + name + "\"");
      if (state != "down" && state != "up") throw fail("key " + name + " must be followed by down or up");
      e.keyDown = state == "down";
    } else if (verb == "axis") {
      e.verb = Verb::Axis;
      std::string name(NextWord(rest));
      double v = 0;
      e.axis = SDL_GameControllerGetAxisFromString(name.c_str());
      if (e.axis == SDL_CONTROLLER_AXIS_INVALID) throw fail("unknown controller axis \"" + name + "\" (leftx, lefty, righttrigger, ...)");
      if (!ParseDouble(NextWord(rest), v) || v < -1 || v > 1) throw fail("axis " + name + " needs a value from -1 to 1");
      e.value = float(v);
    } else if (verb == "button") {
      e.verb = Verb::Button;
      std::string name(NextWord(rest));
      std::string_view state = NextWord(rest);
      e.button = SDL_GameControllerGetButtonFromString(name.c_str());
      if (e.button == SDL_CONTROLLER_BUTTON_INVALID) throw fail("unknown controller button \"" + name + "\" (a, b, start, ...)");
      if (state != "down" && state != "up") throw fail("button " + name + " must be followed by down or up");
      e.keyDown = state == "down";
    } else if (verb == "bind") {
      e.verb = Verb::Bind;
      std::string control(NextWord(rest)), slot(NextWord(rest));
      std::string name(Trim(rest));  // key names may hold spaces
      rest = {};
      auto c = InputBindings::FromFileName(control);
      if (!c) throw fail("bind: unknown control \"" + control + "\" (Fire, SwitchView, Confirm, Back, Pause, Forward, ...)");
      e.control = *c;
      if (slot == "key1" || slot == "key2" || slot == "button1" || slot == "button2") {
        // For a bind, keyDown tells a button slot from a key slot, and the last digit gives the
        // index: "key2" becomes slot 1 with keyDown false.
        e.keyDown = slot[0] == 'b';
        e.slot = slot.back() - '1';
      } else {
        throw fail("bind " + control + " needs key1, key2, button1 or button2, got \"" + slot + "\"");
      }
      if (name.empty()) throw fail("bind " + control + " " + slot + " needs a name, or none");
      if (name == "none") {
        e.code = e.keyDown ? InputBindings::kNoButton : SDLK_UNKNOWN;
      } else if (e.keyDown) {
        e.code = SDL_GameControllerGetButtonFromString(name.c_str());
        if (e.code < 0) throw fail("unknown controller button \"" + name + "\"");
      } else {
        e.code = SDL_GetKeyFromName(name.c_str());
        if (e.code == SDLK_UNKNOWN) throw fail("unknown key \"" + name + "\"");
      }
    } else if (verb == "click") {
      e.verb = Verb::Click;
      e.target = std::string(Trim(rest));  // object names may hold spaces
      rest = {};
      if (e.target.empty()) throw fail("click needs the path of a widget");
    } else if (verb == "call") {
      e.verb = Verb::Call;
      std::string_view what = NextWord(rest);
      size_t dot = what.find('.');
      // Both halves must have text, so ".Op" and "Type." are refused. The split is at the first
      // dot: "A.B.C" gives type "A" and operation "B.C".
      if (dot == std::string_view::npos || dot == 0 || dot + 1 == what.size())
        throw fail("call needs Type.Operation, got \"" + std::string(what) + "\"");
      e.target = std::string(what.substr(0, dot));
      e.op = std::string(what.substr(dot + 1));
      std::string_view arg = NextWord(rest);
      if (!arg.empty()) {
        int v = 0;
        if (!ParseInt(arg, v)) throw fail("the argument of call must be an integer, got \"" + std::string(arg) + "\"");
        e.argument = v;
      }
    } else if (verb.empty()) {
      throw fail("missing verb after the time");
    } else {
      throw fail("unknown verb \"" + std::string(verb) + "\" (down, move, up, key, click, call, axis, button, bind)");
    }
    // Catches leftovers such as "up 5". Verbs whose last argument may hold spaces have taken the
    // whole rest and cleared it, so they pass.
    if (!Trim(rest).empty()) throw fail("unexpected \"" + std::string(Trim(rest)) + "\" at the end of the line");
    script.events_.push_back(std::move(e));
  }
  return script;
}

ScriptInput ScriptInput::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read input script " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    // The temporary string lives until Parse returns, and events keep their own copies of names,
    // so no view into the text outlives it.
    return Parse(ss.str());
  } catch (const ScriptError& e) {
    throw ScriptError(path + ": " + e.what());
  }
}

void ScriptInput::Feed(double time, Input& input) {
  if (releasePending_) {
    // A click's release has its frame to itself, as a player's finger would.
    input.PointerUp();
    releasePending_ = false;
    return;
  }
  // The small tolerance absorbs rounding in a summed time: ten steps of 0.1 add up to slightly
  // under 1.0, yet an event at 1.0 is still applied.
  while (next_ < events_.size() && events_[next_].time <= time + 1e-9) {
    // next_ moves on before the event is applied, so one that fails is not tried again in the next
    // frame.
    const Event& e = events_[next_++];
    switch (e.verb) {
      case Verb::Down: input.PointerDown(e.position); break;
      case Verb::Move: input.PointerMove(e.position); break;
      case Verb::Up: input.PointerUp(); break;
      case Verb::Key:
        if (e.keyDown) input.KeyDown(e.key);
        else input.KeyUp(e.key);
        break;
      case Verb::Axis: input.ControllerAxis(kScriptController, e.axis, e.value); break;
      case Verb::Button: input.ControllerButton(kScriptController, e.button, e.keyDown); break;
      case Verb::Bind: {
        // The change is made on a copy and handed back only on success. Parse lets through only
        // valid slots, so a refusal here means a clash and `clash` has been set.
        InputBindings b = input.bindings();
        Control clash = Control::Fire;
        bool ok = e.keyDown ? b.SetButton(e.control, e.slot, e.code, &clash) : b.SetKey(e.control, e.slot, e.code, &clash);
        if (ok) input.SetBindings(b);
        else errors_.push_back("input script line " + std::to_string(e.line) + ": bind: " + InputBindings::Label(clash) +
                               " already has it; the bindings stay as they were");
        break;
      }
      case Verb::Click: {
        Vec2 centre{0.f};
        // A missing locator counts as a widget not found. A failed click presses nothing and takes
        // no frame, so later events that are due still run in this call.
        if (!locator_ || !locator_(e.target, centre)) {
          errors_.push_back("input script line " + std::to_string(e.line) + ": click: no widget \"" + e.target +
                            "\" on screen");
          break;
        }
        input.PointerDown(centre);
        // Until the release is sent, finished() stays false even when the click was the last
        // event.
        releasePending_ = true;
        return;  // the release takes the next frame; later events wait for it
      }
      case Verb::Call:
        if (onCall_) onCall_(e.target, e.op, e.argument);
        else errors_.push_back("input script line " + std::to_string(e.line) + ": call " + e.target + "." + e.op +
                               ": nobody takes calls");
        break;
    }
  }
}

// Hands out the oldest error first and leaves `out` alone when there is none, so a caller can loop
// until it returns false.
bool ScriptInput::TakeError(std::string& out) {
  if (errors_.empty()) return false;
  out = std::move(errors_.front());
  errors_.erase(errors_.begin());
  return true;
}

}  // namespace tl
