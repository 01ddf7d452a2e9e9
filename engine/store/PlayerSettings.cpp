/*
 * Converts preferences between a struct of fractions, flags and bindings and a store of whole
 * numbers and texts. Reading from the store and from a plain map both pass through ReadWith, so
 * they share the same defaults and limits. The constructor loads values once; later changes to
 * them reach the store only through Save.
 */
#include "engine/store/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace tl {

namespace {

// Percentages are what the file holds: whole numbers read well and survive a round trip exactly.
int ToPercent(float v) { return int(std::lround(v * 100)); }

}  // namespace

float Preferences::Shape(float length, float deadZone, float sensitivity) {
  // Written as a negation so that a NaN length also gives 0.
  if (!(length > deadZone)) return 0.f;
  // Rescales what lies past the dead zone to start at 0, so there is no jump at its edge: length
  // 0.6 with dead zone 0.2 gives 0.5, and sensitivity 1.5 makes it 0.75. The test avoids dividing
  // by zero at a dead zone of 1.
  float live = deadZone < 1.f ? (length - deadZone) / (1.f - deadZone) : 0.f;
  return std::min(1.f, live * sensitivity);
}

PlayerSettings::PlayerSettings(const std::filesystem::path& dataDir, Log* log)
    : store_(std::make_unique<SettingsStore>(dataDir, log, kFileName, /*texts=*/true)) {
  values = Read(*store_, log);
}

// Defined where SettingsStore is a complete type, which unique_ptr needs in order to delete it.
PlayerSettings::~PlayerSettings() = default;

bool PlayerSettings::Save() {
  Write(values, *store_);
  return store_->Save();
}

using IntGetter = std::function<int(const char*, int)>;

// The getter returns its second argument for a key it lacks. d stays untouched as the source of
// defaults while p is filled.
static Preferences ReadWith(const IntGetter& get) {
  Preferences d, p;
  auto percent = [&](const char* key, float fallback, int lo, int hi) {
    // Clamps in whole percent before dividing: a stored hudScale of 500 reads as 1.5.
    return float(std::clamp(get(key, int(std::lround(fallback * 100))), lo, hi)) / 100.f;
  };
  auto on = [&](const char* key, bool fallback) { return get(key, fallback ? 1 : 0) != 0; };
  p.masterVolume = percent("masterVolume", d.masterVolume, 0, 100);
  p.effectsVolume = percent("effectsVolume", d.effectsVolume, 0, 100);
  p.engineVolume = percent("engineVolume", d.engineVolume, 0, 100);
  p.invertDriving = on("invertDriving", d.invertDriving);
  p.invertGunner = on("invertGunner", d.invertGunner);
  p.stickSensitivity = percent("stickSensitivity", d.stickSensitivity, 50, 200);
  p.touchDeadZone = percent("touchDeadZone", d.touchDeadZone, 0, 50);
  p.padDeadZone = percent("padDeadZone", d.padDeadZone, 0, 50);
  // Only the caps the panel offers: anything else stored reads as the default.
  int cap = get("frameCap", d.frameCap);
  bool offered = std::find(std::begin(Preferences::kFrameCaps), std::end(Preferences::kFrameCaps), cap) !=
                 std::end(Preferences::kFrameCaps);
  // Falls back rather than clamping, because a number between two offered caps matches neither.
  p.frameCap = offered ? cap : d.frameCap;
  p.vsync = on("vsync", d.vsync);
  p.fullscreen = on("fullscreen", d.fullscreen);
  p.hudScale = percent("hudScale", d.hudScale, 75, 150);
  p.reducedFlashes = on("reducedFlashes", d.reducedFlashes);
  p.colourBlindHealthBar = on("colourBlindHealthBar", d.colourBlindHealthBar);
  p.showFrameTime = on("showFrameTime", d.showFrameTime);
  return p;
}

// Binding problems become warnings, if there is a log, and do not stop the load.
Preferences PlayerSettings::Read(const SettingsStore& s, Log* log) {
  Preferences p = ReadWith([&s](const char* key, int fallback) { return s.GetInt(key, fallback); });
  std::map<std::string, std::string> names;
  for (auto& [key, text] : s.texts())
    if (key.rfind("bind.", 0) == 0) names.emplace(key, text);
  std::vector<std::string> problems;
  p.bindings = InputBindings::FromNames(names, problems);
  if (log)
    for (auto& line : problems) log->Warning(line);
  return p;
}

// Missing keys take their defaults. The map holds only integers, so the bindings keep their
// defaults too.
Preferences PlayerSettings::FromInts(const std::map<std::string, int>& values) {
  return ReadWith([&values](const char* key, int fallback) {
    auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
  });
}

// The keys must match those in ReadWith, or a saved value would read back as its default. Flags
// become 0 or 1; bindings are not included.
std::map<std::string, int> PlayerSettings::ToInts(const Preferences& p) {
  return {{"masterVolume", ToPercent(p.masterVolume)},
          {"effectsVolume", ToPercent(p.effectsVolume)},
          {"engineVolume", ToPercent(p.engineVolume)},
          {"invertDriving", p.invertDriving},
          {"invertGunner", p.invertGunner},
          {"stickSensitivity", ToPercent(p.stickSensitivity)},
          {"touchDeadZone", ToPercent(p.touchDeadZone)},
          {"padDeadZone", ToPercent(p.padDeadZone)},
          {"frameCap", p.frameCap},
          {"vsync", p.vsync},
          {"fullscreen", p.fullscreen},
          {"hudScale", ToPercent(p.hudScale)},
          {"reducedFlashes", p.reducedFlashes},
          {"colourBlindHealthBar", p.colourBlindHealthBar},
          {"showFrameTime", p.showFrameTime}};
}

// ToInts leaves the bindings out, so they are written separately as texts.
void PlayerSettings::Write(const Preferences& p, SettingsStore& s) {
  for (auto& [key, value] : ToInts(p)) s.SetInt(key, value);
  for (auto& [key, name] : p.bindings.ToNames()) s.SetText(key, name);
}

}  // namespace tl
