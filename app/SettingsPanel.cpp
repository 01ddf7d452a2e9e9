/*
 * Draws the settings window in Dear ImGui's immediate mode: the widgets edit the live preferences
 * in place, and two flags gathered on the way down decide at the end whether to apply and save or
 * only to apply. Rebinding spans several frames: a click on a table cell records what is awaited
 * and starts input capture, and later frames poll for the press and store it. Draw must still be
 * called while the panel is hidden, because a pending wait is dropped there.
 */
#include "app/SettingsPanel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/AppServices.h"
#include "app/OverlayStyle.h"
#include "engine/store/PlayerSettings.h"

namespace tl {

namespace {

// A percentage slider over a 0..1 (or wider) value; true once the player lets go of a change,
// so that a drag saves once rather than every frame.
bool PercentSlider(const char* label, float& value, int lo, int hi, bool& live) {
  // Rounds to the nearest percent: 0.756 shows as 76, where truncation would show 75. The value is
  // written back only when the slider moves, so drawing alone loses no precision.
  int percent = int(value * 100 + 0.5f);
  if (ImGui::SliderInt(label, &percent, lo, hi, "%d %%")) {
    value = float(percent) / 100.f;
    live = true;
  }
  return ImGui::IsItemDeactivatedAfterEdit();
}

// Callers read the first character and print with %s, so a null from SDL becomes an empty string;
// the table draws that as a dash.
const char* ButtonName(int button) {
  const char* name = button >= 0 ? SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button)) : nullptr;
  return name ? name : "";
}

}  // namespace

// Also called while another cell waits: the new cell simply takes over.
void SettingsPanel::StartWaiting(Waiting w) {
  waiting_ = w;
  note_[0] = 0;
  services_.input.BeginCapture();
}

void SettingsPanel::StopWaiting() {
  waiting_.reset();
  services_.input.EndCapture();
}

// Polled by DrawBindings each time it draws; true only when a binding was accepted, which makes
// the caller save. Until a press arrives the wait stays as it is.
bool SettingsPanel::TakePressed(InputBindings& bindings) {
  if (!waiting_) return false;
  Key key = SDLK_UNKNOWN;
  int button = InputBindings::kNoButton;
  if (!services_.input.TakeCaptured(key, button)) return false;
  // A copy, because StopWaiting empties waiting_ while the note further down still needs to know
  // what was asked for.
  Waiting w = *waiting_;
  if (key == SDLK_ESCAPE) {  // cancels, whatever was asked for
    StopWaiting();
    return false;
  }
  // The two sides agree exactly when the press is of the wrong kind: with a key pressed and
  // w.button set, both are true. The wait goes on and capture begins afresh.
  if ((key != SDLK_UNKNOWN) == w.button) {  // a key while a button was asked for, or the other way
    services_.input.BeginCapture();
    return false;
  }
  Control clash = Control::Fire;
  bool ok = w.button ? bindings.SetButton(w.control, w.slot, button, &clash) : bindings.SetKey(w.control, w.slot, key, &clash);
  StopWaiting();
  if (!ok)
    std::snprintf(note_, sizeof note_, "%s is already bound to %s: nothing changed", w.button ? ButtonName(button) : SDL_GetKeyName(key),
                  InputBindings::Label(clash));
  return ok;
}

void SettingsPanel::DrawBindings(InputBindings& bindings, bool& save) {
  // Done before the table, so that a new binding already shows under its name in this frame.
  save |= TakePressed(bindings);
  const ImGuiTableFlags flags = ImGuiTableFlags_SizingStretchProp | ImGuiTableFlags_RowBg;
  if (ImGui::BeginTable("bindings", 5, flags)) {
    // Key names run longer than pad buttons ("Keypad Enter" against "back"): the key columns
    // take the room the pad columns do not need.
    ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthStretch, 1.3f);
    for (const char* heading : {"Key", "Second key"}) ImGui::TableSetupColumn(heading, ImGuiTableColumnFlags_WidthStretch, 1.25f);
    for (const char* heading : {"Pad", "Second pad"}) ImGui::TableSetupColumn(heading, ImGuiTableColumnFlags_WidthStretch, 0.85f);
    ImGui::TableHeadersRow();
    for (int c = 0; c < InputBindings::kControls; ++c) {
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(InputBindings::Label(Control(c)));
      for (int column = 0; column < 4; ++column) {
        ImGui::TableNextColumn();
        // Columns 0 and 1 are key slots 0 and 1, columns 2 and 3 the pad's: column 3 gives a
        // button in slot 1.
        Waiting cell{Control(c), column >= 2, column % 2};
        bool waitingHere = waiting_ && waiting_->control == cell.control && waiting_->button == cell.button &&
                           waiting_->slot == cell.slot;
        const char* name = waitingHere ? (cell.button ? "press a button" : "press a key")
                           : cell.button ? ButtonName(bindings.button(cell.control, cell.slot))
                                         : (bindings.key(cell.control, cell.slot) == SDLK_UNKNOWN
                                                ? ""
                                                : SDL_GetKeyName(bindings.key(cell.control, cell.slot)));
        char label[96];  // on the stack: the table is drawn every frame
        // Dear ImGui hides what follows ## but counts it in the widget's identity, so that cells
        // reading "-" stay apart: an empty second key in row 3 is "-##bind3_1".
        std::snprintf(label, sizeof label, "%s##bind%d_%d", *name ? name : "-", c, column);
        if (ImGui::Button(label, ImVec2(-FLT_MIN, 0))) {
          if (waitingHere) StopWaiting();
          else StartWaiting(cell);
        }
        // A right click empties a slot, so that an action can lose its second key.
        if (ImGui::IsItemClicked(ImGuiMouseButton_Right) && !waitingHere) {
          if (cell.button) bindings.SetButton(cell.control, cell.slot, InputBindings::kNoButton);
          else bindings.SetKey(cell.control, cell.slot, SDLK_UNKNOWN);
          save = true;
        }
      }
    }
    ImGui::EndTable();
  }
  if (waiting_)
    ImGui::TextDisabled("Press the new %s; Esc cancels.", waiting_->button ? "controller button" : "key");
  else if (note_[0])
    ImGui::TextColored(ImVec4(1.f, 0.45f, 0.35f, 1.f), "%s", note_);
  else
    ImGui::TextDisabled("Click a binding to change it, right-click to empty it.");
  if (ImGui::Button("Restore default keys and buttons")) {
    // Ended first, or a press still awaited could overwrite the restored bindings.
    StopWaiting();
    note_[0] = 0;
    bindings = InputBindings::Defaults();
    save = true;
  }
}

void SettingsPanel::Changed() {
  services_.ApplyPreferences();
  if (services_.preferences) services_.preferences->Save();
}

void SettingsPanel::Draw(const OverlayStyle& style) {
  if (!visible || !services_.preferences) {
    if (waiting_) StopWaiting();  // closed while waiting: the next key is the game's again
    return;
  }
  Preferences& p = services_.preferences->values;
  ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  // No wider than the window, whatever the player's HUD scale.
  ImGui::SetNextWindowSize(ImVec2(std::min(style(560), io.DisplaySize.x - style(16)), 0), ImGuiCond_Always);
  // Taller than a small window: it scrolls rather than running off the screen.
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(FLT_MAX, io.DisplaySize.y - style(16)));
  if (!ImGui::Begin("Settings", &visible, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings)) {
    ImGui::End();
    return;
  }
  bool save = false, live = false;
  ImGui::Separator();
  ImGui::TextDisabled("Sound");
  // With |= the slider is called whatever save holds; a short-circuiting || would leave out the
  // widgets after the first change.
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
  ImGui::TextDisabled("Keys and buttons");
  DrawBindings(p.bindings, save);

  ImGui::Separator();
  ImGui::TextDisabled("Display");
  // Must keep the order and length of kFrameCaps, since one index serves both.
  const char* capNames[] = {"30 fps", "60 fps", "120 fps", "Uncapped"};
  // A stored cap that matches no entry shows as 60 fps, but is kept until the player picks one.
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
    StopWaiting();
    p = Preferences{};
    save = true;
  }
  ImGui::SameLine();
  if (ImGui::Button("Close")) visible = false;
  ImGui::End();
  // The Close button and the title bar's own both clear visible during this call, so the wait ends
  // here without needing another frame.
  if (!visible && waiting_) StopWaiting();
  if (save)
    Changed();
  else if (live)
    services_.ApplyPreferences();  // heard and seen while dragging, saved on letting go
}

}  // namespace tl
