#include "app/InputRecorder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace tl {

namespace {

std::string Flat(const std::map<std::string, int>& values) {
  nlohmann::json j = nlohmann::json::object();
  for (auto& [k, v] : values) j[k] = v;
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

InputRecorder::InputRecorder(const Start& start) : fps_(start.fps > 0 ? start.fps : 60) {
  text_.reserve(1 << 16);
  text_ += "# A recorded game of Treadline; replay with: treadline --headless --input THIS_FILE\n";
  text_ += "#! seed " + std::to_string(start.seed) + "\n";
  text_ += "#! fps " + std::to_string(fps_) + "\n";
  text_ += "#! size " + std::to_string(start.width) + "x" + std::to_string(start.height) + "\n";
  text_ += "#! scene " + std::to_string(start.sceneIndex) + "\n";
  text_ += "#! progress " + Flat(start.progress) + "\n";
  text_ += "#! preferences " + Flat(start.preferences) + "\n";
  // A replay starts from the default bindings: the player's own come first.
  const InputBindings& d = InputBindings::Defaults();
  for (int c = 0; c < InputBindings::kControls; ++c)
    for (int s = 0; s < InputBindings::kPerControl; ++s) {
      if (start.bindings.key(Control(c), s) != d.key(Control(c), s)) AppendBind(Control(c), false, s, start.bindings.key(Control(c), s));
      if (start.bindings.button(Control(c), s) != d.button(Control(c), s))
        AppendBind(Control(c), true, s, start.bindings.button(Control(c), s));
    }
}

void InputRecorder::AppendBind(Control control, bool button, int slot, int code) {
  Stamp();
  text_ += "bind ";
  text_ += InputBindings::FileName(control);
  text_ += button ? " button" : " key";
  text_ += char('1' + slot);
  text_ += ' ';
  const char* name = button ? (code >= 0 ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(code)) : nullptr)
                            : (code != SDLK_UNKNOWN ? SDL_GetKeyName(code) : nullptr);
  Append(name && *name ? name : "none");
  lastMoveFrame_ = -1;
}

void InputRecorder::Bound(Control control, bool button, int slot, int code) {
  // Kept as the numbers until the next frame begins (no lines out of time order).
  pendingBinds_ += char('0' + int(control));
  pendingBinds_ += button ? 'b' : 'k';
  pendingBinds_ += char('0' + slot);
  pendingBinds_ += std::to_string(code);
  pendingBinds_ += ';';
}

void InputRecorder::FrameDone() {
  ++frames_;
  size_t at = 0;
  while (at < pendingBinds_.size()) {
    size_t end = pendingBinds_.find(';', at);
    const char* p = pendingBinds_.c_str() + at;
    AppendBind(Control(p[0] - '0'), p[1] == 'b', p[2] - '0', std::atoi(p + 3));
    at = end + 1;
  }
  pendingBinds_.clear();
}

void InputRecorder::Stamp() {
  // The middle of the frame: after the play clock of the frame before, before this one's, so a
  // replay at the same frame rate applies it in the very same frame.
  char t[32];
  std::snprintf(t, sizeof t, "%.6f ", (double(frames_) + 0.5) / fps_);
  text_ += t;
}

void InputRecorder::Append(const char* text) {
  text_ += text;
  text_ += '\n';
}

void InputRecorder::PointerDown(Vec2 p) {
  char line[64];
  std::snprintf(line, sizeof line, "down %.9g %.9g", double(p.x), double(p.y));
  Stamp();
  Append(line);
  lastMoveFrame_ = -1;
}

void InputRecorder::PointerMove(Vec2 p) {
  // Only where the pointer ends up in a frame counts: a later move of the same frame replaces
  // the earlier one instead of piling up lines.
  if (lastMoveFrame_ == frames_ && lastMoveAt_ != std::string::npos) text_.resize(lastMoveAt_);
  lastMoveAt_ = text_.size();
  lastMoveFrame_ = frames_;
  char line[64];
  std::snprintf(line, sizeof line, "move %.9g %.9g", double(p.x), double(p.y));
  Stamp();
  Append(line);
}

void InputRecorder::PointerUp() {
  Stamp();
  Append("up");
  lastMoveFrame_ = -1;
}

void InputRecorder::Key(SDL_Keycode key, bool down) {
  const char* name = SDL_GetKeyName(key);
  if (!name || !*name) return;  // a key SDL cannot name cannot be replayed either
  Stamp();
  text_ += "key ";
  text_ += name;
  Append(down ? " down" : " up");
  lastMoveFrame_ = -1;
}

void InputRecorder::ControllerButton(SDL_GameControllerButton button, bool down) {
  const char* name = SDL_GameControllerGetStringForButton(button);
  if (!name) return;
  Stamp();
  text_ += "button ";
  text_ += name;
  Append(down ? " down" : " up");
  lastMoveFrame_ = -1;
}

void InputRecorder::ControllerAxis(SDL_GameControllerAxis axis, float value) {
  const char* name = SDL_GameControllerGetStringForAxis(axis);
  if (!name) return;
  char line[64];
  std::snprintf(line, sizeof line, "axis %s %.9g", name, double(value));
  Stamp();
  Append(line);
  lastMoveFrame_ = -1;
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
  std::string temp = path + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text_ << "#! frames " << frames_ << "\n";
    out.flush();
    if (!out) {
      error = "cannot write the recording " + temp;
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write the recording " + path;
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace tl
