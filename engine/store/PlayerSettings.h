// How the player likes the game to play, kept in preferences.json in the data directory, apart
// from the saved progress (settings.json) so that a broken one never costs the other. Stored as
// whole numbers (percentages, 0/1 switches) through a SettingsStore of its own, which keeps a
// broken file aside and saves atomically; the key bindings are kept by SDL's names for keys and
// buttons ("Space", "a"), which read well and do not change when SDL renumbers its keycodes. A
// stored value out of its range is brought back into it, a binding that names no key or clashes
// falls back to its default; the defaults play exactly as the game does without any preferences.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/input/InputBindings.h"

namespace tl {

class Log;
class SettingsStore;

struct Preferences {
  // Sound, 0..1 of full volume.
  float masterVolume = 1.f;
  float effectsVolume = 1.f;
  float engineVolume = 1.f;
  // Controls.
  bool invertDriving = false;  // pushing up drives backwards
  bool invertGunner = false;   // pushing up tips the gun down
  float stickSensitivity = 1.f;  // 0.5..2, multiplies the stick's deflection (capped at full)
  float touchDeadZone = 0.f;     // 0..0.5 of the touch joystick's radius that does nothing
  float padDeadZone = 0.2f;      // 0..0.5 of a controller stick's travel that does nothing
  // Display.
  int frameCap = 60;  // 30, 60, 120, or 0 for uncapped
  bool vsync = true;
  bool fullscreen = false;
  float hudScale = 1.f;  // 0.75..1.5, multiplies every screen canvas's scale
  bool reducedFlashes = false;        // caps the red damage glow and the muzzle flash
  bool colourBlindHealthBar = false;  // blue, yellow, magenta instead of green, yellow, red
  bool showFrameTime = false;
  // Keys and controller buttons.
  InputBindings bindings = InputBindings::Defaults();

  static constexpr int kFrameCaps[] = {30, 60, 120, 0};
  static constexpr float kReducedFlashAlpha = 0.35f;  // the brightest a flash may get then

  // The most a flash may reach (its alpha or brightness): 1, or kReducedFlashAlpha.
  float FlashCap() const { return reducedFlashes ? kReducedFlashAlpha : 1.f; }
  // A stick or drag vector (length up to 1) as the player set it up: the dead zone removed and
  // the rest stretched over the whole travel, times the sensitivity, no longer than 1.
  static float Shape(float length, float deadZone, float sensitivity);

  bool operator==(const Preferences&) const = default;
};

class PlayerSettings {
 public:
  static constexpr const char* kFileName = "preferences.json";

  PlayerSettings(const std::filesystem::path& dataDir, Log* log);
  ~PlayerSettings();

  Preferences values;
  // Writes values to the file at once; false (and logged) when it cannot.
  bool Save();

  // Problems met while reading go to `log` (may be null), one line each.
  static Preferences Read(const SettingsStore& store, Log* log = nullptr);
  static void Write(const Preferences& p, SettingsStore& store);
  // The whole-number preferences by key, as the file holds them (a recording's header carries
  // them; the bindings reach a recording as `bind` lines instead, and come back as the defaults).
  static std::map<std::string, int> ToInts(const Preferences& p);
  static Preferences FromInts(const std::map<std::string, int>& values);

 private:
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace tl
