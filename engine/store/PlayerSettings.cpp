#include "engine/store/PlayerSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/store/SettingsStore.h"

namespace tl {

namespace {

// Percentages are what the file holds: whole numbers read well and survive a round trip exactly.
float Percent(const SettingsStore& s, const char* key, float fallback, int lo, int hi) {
  int v = s.GetInt(key, int(std::lround(fallback * 100)));
  return float(std::clamp(v, lo, hi)) / 100.f;
}
bool Switch(const SettingsStore& s, const char* key, bool fallback) { return s.GetInt(key, fallback ? 1 : 0) != 0; }
int ToPercent(float v) { return int(std::lround(v * 100)); }

}  // namespace

float Preferences::Shape(float length, float deadZone, float sensitivity) {
  if (!(length > deadZone)) return 0.f;
  float live = deadZone < 1.f ? (length - deadZone) / (1.f - deadZone) : 0.f;
  return std::min(1.f, live * sensitivity);
}

PlayerSettings::PlayerSettings(const std::filesystem::path& dataDir, Log* log)
    : store_(std::make_unique<SettingsStore>(dataDir, log, kFileName)) {
  values = Read(*store_);
}

PlayerSettings::~PlayerSettings() = default;

bool PlayerSettings::Save() {
  Write(values, *store_);
  return store_->Save();
}

Preferences PlayerSettings::Read(const SettingsStore& s) {
  Preferences d, p;
  p.masterVolume = Percent(s, "masterVolume", d.masterVolume, 0, 100);
  p.effectsVolume = Percent(s, "effectsVolume", d.effectsVolume, 0, 100);
  p.engineVolume = Percent(s, "engineVolume", d.engineVolume, 0, 100);
  p.invertDriving = Switch(s, "invertDriving", d.invertDriving);
  p.invertGunner = Switch(s, "invertGunner", d.invertGunner);
  p.stickSensitivity = Percent(s, "stickSensitivity", d.stickSensitivity, 50, 200);
  p.touchDeadZone = Percent(s, "touchDeadZone", d.touchDeadZone, 0, 50);
  p.padDeadZone = Percent(s, "padDeadZone", d.padDeadZone, 0, 50);
  // Only the caps the panel offers: anything else stored reads as the default.
  int cap = s.GetInt("frameCap", d.frameCap);
  p.frameCap = std::find(std::begin(Preferences::kFrameCaps), std::end(Preferences::kFrameCaps), cap) != std::end(Preferences::kFrameCaps) ? cap : d.frameCap;
  p.vsync = Switch(s, "vsync", d.vsync);
  p.fullscreen = Switch(s, "fullscreen", d.fullscreen);
  p.hudScale = Percent(s, "hudScale", d.hudScale, 75, 150);
  p.reducedFlashes = Switch(s, "reducedFlashes", d.reducedFlashes);
  p.colourBlindHealthBar = Switch(s, "colourBlindHealthBar", d.colourBlindHealthBar);
  p.showFrameTime = Switch(s, "showFrameTime", d.showFrameTime);
  return p;
}

void PlayerSettings::Write(const Preferences& p, SettingsStore& s) {
  s.SetInt("masterVolume", ToPercent(p.masterVolume));
  s.SetInt("effectsVolume", ToPercent(p.effectsVolume));
  s.SetInt("engineVolume", ToPercent(p.engineVolume));
  s.SetInt("invertDriving", p.invertDriving);
  s.SetInt("invertGunner", p.invertGunner);
  s.SetInt("stickSensitivity", ToPercent(p.stickSensitivity));
  s.SetInt("touchDeadZone", ToPercent(p.touchDeadZone));
  s.SetInt("padDeadZone", ToPercent(p.padDeadZone));
  s.SetInt("frameCap", p.frameCap);
  s.SetInt("vsync", p.vsync);
  s.SetInt("fullscreen", p.fullscreen);
  s.SetInt("hudScale", ToPercent(p.hudScale));
  s.SetInt("reducedFlashes", p.reducedFlashes);
  s.SetInt("colourBlindHealthBar", p.colourBlindHealthBar);
  s.SetInt("showFrameTime", p.showFrameTime);
}

}  // namespace tl
