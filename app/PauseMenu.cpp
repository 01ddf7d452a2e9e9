#include "app/PauseMenu.h"

#include <imgui.h>

#include <cstdio>

#include "app/AppServices.h"
#include "app/OverlayStyle.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/store/PlayerSettings.h"
#include "scripts/GameManager.h"

namespace tl {

PauseMenu::PauseMenu(AppServices& services) : services_(services), settings_(services) {}

Scene* PauseMenu::CurrentScene() const { return services_.scenes ? services_.scenes->Current() : nullptr; }

bool PauseMenu::open() const {
  Scene* s = CurrentScene();
  return s && s->paused;
}

bool PauseMenu::InMenu(Scene& scene) const {
  GameManager* gm = scene.FindFirst<GameManager>(true);
  return gm && !gm->mainGameIsRunning && gm->menuCanvas && gm->menuCanvas->activeInHierarchy();
}

bool PauseMenu::InMenu() const {
  Scene* s = CurrentScene();
  return s && InMenu(*s);
}

void PauseMenu::Pause() {
  Scene* s = CurrentScene();
  if (!s || s->paused) return;
  s->paused = true;
  // Whatever was held when the game stopped is let go, or the tank would drive on after it.
  services_.input.ReleaseAll();
}

void PauseMenu::Resume() {
  if (Scene* s = CurrentScene()) s->paused = false;
  settings_.visible = false;
}

void PauseMenu::BackToMenu() {
  Scene* s = CurrentScene();
  if (!s) return;
  settings_.visible = false;
  // The home button's own road: the scene reloads into the menu, the level was neither won nor
  // lost, and the store keeps what it held.
  if (GameManager* gm = s->FindFirst<GameManager>(true)) gm->HomeBtn();
  s->paused = false;
  playingBefore_ = false;
}

void PauseMenu::AfterFrame() {
  Scene* s = CurrentScene();
  if (!s) return;
  const Input& in = services_.input;
  if (!s->paused) {
    // Start is also the controller's confirm: where a play or continue button is up it presses
    // that, and only the pause key (Esc unless the player chose another) pauses.
    // (The frame that read the press may have started play already: what counts is how things
    // stood before it.)
    GameManager* gm = s->FindFirst<GameManager>(true);
    bool buttonsWereUp = gm && !playingBefore_;
    playingBefore_ = gm && gm->mainGameIsRunning;
    if (in.GetActionDown(Action::Pause) && (!buttonsWereUp || in.GetActionKeyDown(Action::Pause))) Pause();
    return;
  }
  if (in.GetActionDown(Action::Pause)) {
    if (settings_.visible)
      settings_.visible = false;  // Esc backs out of the settings first
    else
      Resume();
  } else if (in.GetKeyDown(SDLK_m)) {
    BackToMenu();
  } else if (in.GetKeyDown(SDLK_q)) {
    Quit();
  }
}

void PauseMenu::DrawFrameTime(Scene& scene, const OverlayStyle& style) {
  float dt = scene.time.unscaledDeltaTime;
  if (dt > 0) smoothedFrame_ += (dt - smoothedFrame_) * 0.1f;
  char text[48];
  std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", smoothedFrame_ * 1000.f, smoothedFrame_ > 0 ? 1.f / smoothedFrame_ : 0.f);
  ImGui::GetForegroundDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), ImVec2(style(8), style(6)),
                                          IM_COL32(255, 255, 255, 230), text);
}

float PauseMenu::HudScale() {
  // Held while the player drags a control: the HUD scale slider would otherwise resize the
  // window under the pointer as it moves.
  if (!ImGui::IsAnyItemActive()) {
    float user = services_.preferences ? services_.preferences->values.hudScale : 1.f;
    overlayScale_ = ImGui::GetIO().DisplaySize.y / kHudHeight * (user > 0 ? user : 1.f);
  }
  return overlayScale_;
}

void PauseMenu::Draw() {
  Scene* s = CurrentScene();
  if (!s) return;
  const ImGuiWindowFlags bare = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings |
                                ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize;
  ImGuiIO& io = ImGui::GetIO();
  const OverlayStyle style(HudScale());
  if (services_.preferences && services_.preferences->values.showFrameTime) DrawFrameTime(*s, style);

  if (!s->paused) {
    // The touch player's way in: a small button at the right edge, in the menu at the top and in
    // play just under the minimap (whose frame ends 256 units down the HUD).
    bool menu = InMenu(*s);
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - style(8), style(menu ? 8 : 256)), ImGuiCond_Always, ImVec2(1, 0));
    ImGui::SetNextWindowBgAlpha(0.35f);
    if (ImGui::Begin("##hudButtons", nullptr, bare)) {
      if (menu) {
        if (ImGui::Button("Settings")) settings_.visible = !settings_.visible;
      } else if (ImGui::Button(" II ")) {
        Pause();
      }
    }
    ImGui::End();
    if (!menu) settings_.visible = false;
    settings_.Draw(style);
    return;
  }
  // A veil over the stopped game, then the menu in the middle.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize, IM_COL32(0, 0, 0, 110));
  if (!settings_.visible) {
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    if (ImGui::Begin("Paused", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize)) {
      const ImVec2 wide(style(240), 0);
      // Named after the key the player has bound to pause, which also resumes.
      char resume[64];
      Key pauseKey = services_.input.BoundKey(Action::Pause);
      if (pauseKey != SDLK_UNKNOWN) std::snprintf(resume, sizeof resume, "Resume (%s)###resume", SDL_GetKeyName(pauseKey));
      else std::snprintf(resume, sizeof resume, "Resume###resume");
      if (ImGui::Button(resume, wide)) Resume();
      if (ImGui::Button("Settings", wide)) settings_.visible = true;
      if (ImGui::Button("Back to the menu (M)", wide)) BackToMenu();
      if (ImGui::Button("Quit (Q)", wide)) Quit();
    }
    ImGui::End();
  }
  settings_.Draw(style);
}

}  // namespace tl
