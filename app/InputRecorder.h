// Writes a game's input down as an input script (docs/HARNESS.md) that a headless run plays back
// to the same end: the pointer, the keys and a controller's buttons and axes, each stamped with
// the middle of the frame it became current in, and a header holding what else the run started
// from (seed, frame rate, screen size, saved progress, the player's preferences, its length).
//
// Lines are kept in one growing buffer (no allocation per event once it has room) and written
// when the recording ends, through a temp file and a rename, so a recording is whole or absent.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "engine/input/InputListener.h"

namespace tl {

class InputRecorder : public InputListener {
 public:
  struct Start {
    uint64_t seed = 1;
    int fps = 60;
    int width = 1280, height = 720;
    int sceneIndex = 0;
    std::map<std::string, int> progress;     // the progress store's keys
    std::map<std::string, int> preferences;  // the preferences file's whole-number keys
    InputBindings bindings;                  // written as `bind` lines where not the defaults
  };
  explicit InputRecorder(const Start& start);

  // A frame has been stepped: what arrives from now on belongs to the next one.
  void FrameDone();
  long frames() const { return frames_; }

  // Writes the script; false and why in `error` when it cannot.
  bool Save(const std::string& path, std::string& error) const;
  const std::string& text() const { return text_; }

  void PointerDown(Vec2 position) override;
  void PointerMove(Vec2 position) override;
  void PointerUp() override;
  void Key(SDL_Keycode key, bool down) override;
  void ControllerButton(SDL_GameControllerButton button, bool down) override;
  void ControllerAxis(SDL_GameControllerAxis axis, float value) override;
  // A binding changed (the settings panel draws in the middle of a frame): written at the start
  // of the next frame, the first whose input the new binding reads.
  void Bound(Control control, bool button, int slot, int code) override;

 private:
  void Stamp();  // begins a line with the time of the frame being gathered
  void Append(const char* text);

  void AppendBind(Control control, bool button, int slot, int code);

  int fps_;
  std::string pendingBinds_;  // `bind` lines waiting for the next frame, without their times
  long frames_ = 0;
  std::string text_;
  size_t lastMoveAt_ = std::string::npos;  // where this frame's last `move` line starts
  long lastMoveFrame_ = -1;
};

}  // namespace tl
