#include "app/SettingsPanel.h"

#include <imgui.h>

#include <iterator>

#include "app/AppServices.h"
#include "engine/store/PlayerSettings.h"

namespace tl {

namespace {

// A percentage slider over a 0..1 (or wider) value; true once the player lets go of a change,
// so that a drag saves once rather than every frame.
bool PercentSlider(const char* label, float& value, int lo, int hi, bool& live) {
  int percent = int(value * 100 + 0.5f);
  if (ImGui::SliderInt(label, &percent, lo, hi, "%d %%")) {
    value = float(percent) / 100.f;
    live = true;
  }
  return ImGui::IsItemDeactivatedAfterEdit();
}

}  // namespace

void SettingsPanel::Changed() {
  services_.ApplyPreferences();
  if (services_.preferences) services_.preferences->Save();
}

void SettingsPanel::Draw() {
  if (!visible || !services_.preferences) return;
  Preferences& p = services_.preferences->values;
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(460, 0), ImGuiCond_Always);
  if (!ImGui::Begin("Settings", &visible, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::End();
    return;
  }
  bool save = false, live = false;
  ImGui::Separator();
  ImGui::TextDisabled("Sound");
  save |= PercentSlider("Master volume", p.masterVolume, 0, 100, live);
  save |= PercentSlider("Effects volume", p.effectsVolume, 0, 100, live);
  save |= PercentSlider("Engine volume", p.engineVolume, 0, 100, live);

  ImGui::Separator();
  ImGui::TextDisabled("Controls");
  save |= ImGui::Checkbox("Invert driving (up drives backwards)", &p.invertDriving);
  save |= ImGui::Checkbox("Invert gunner view (up tips the gun down)", &p.invertGunner);
  save |= PercentSlider("Stick sensitivity", p.stickSensitivity, 50, 200, live);
  save |= PercentSlider("Touch dead zone", p.touchDeadZone, 0, 50, live);
  save |= PercentSlider("Controller dead zone", p.padDeadZone, 0, 50, live);

  ImGui::Separator();
  ImGui::TextDisabled("Display");
  const char* capNames[] = {"30 fps", "60 fps", "120 fps", "Uncapped"};
  int cap = 1;
  for (int i = 0; i < int(std::size(Preferences::kFrameCaps)); ++i)
    if (Preferences::kFrameCaps[i] == p.frameCap) cap = i;
  if (ImGui::Combo("Frame cap", &cap, capNames, int(std::size(capNames)))) {
    p.frameCap = Preferences::kFrameCaps[cap];
    save = true;
  }
  save |= ImGui::Checkbox("Vertical sync", &p.vsync);
  save |= ImGui::Checkbox("Full screen", &p.fullscreen);
  save |= PercentSlider("HUD scale", p.hudScale, 75, 150, live);
  save |= ImGui::Checkbox("Reduced flashes", &p.reducedFlashes);
  save |= ImGui::Checkbox("Colour-blind-safe health bar", &p.colourBlindHealthBar);
  save |= ImGui::Checkbox("Show frame time", &p.showFrameTime);

  ImGui::Spacing();
  if (ImGui::Button("Defaults")) {
    p = Preferences{};
    save = true;
  }
  ImGui::SameLine();
  if (ImGui::Button("Close")) visible = false;
  ImGui::End();
  if (save)
    Changed();
  else if (live)
    services_.ApplyPreferences();  // heard and seen while dragging, saved on letting go
}

}  // namespace tl
