// The player's pause: Esc, a controller's Start or the HUD's pause button stop the game (no game
// time passes, so the spawner, the reload and the damage glow all hold) and show resume,
// settings, back to the menu and quit. Losing the window's focus pauses too. Back to the menu
// reloads the scene into the menu without ending the level, so it pays nothing and costs
// nothing. Quitting only stops the frame loop: every save the game makes is whole when made.
//
// The keys work in every run, headless too, so that scripts can pause: while paused Esc (or
// Start) resumes, M goes back to the menu and Q quits. The windows are drawn with Dear ImGui
// where there is GL, at the HUD's scale (OverlayStyle).
#pragma once
#include "app/SettingsPanel.h"

namespace tl {

class AppServices;
class OverlayStyle;
class Scene;

class PauseMenu {
 public:
  explicit PauseMenu(AppServices& services);

  // Reads the frame's input once the frame has run: opens, closes or picks from the menu.
  void AfterFrame();
  void Pause();
  void Resume();
  void BackToMenu();
  void Quit() { quitRequested_ = true; }

  bool open() const;
  bool quitRequested() const { return quitRequested_; }
  bool InMenu() const;  // the current scene shows the game's main menu

  // The program's overlay (UiContext::overlay): the HUD's pause and settings buttons, the pause
  // window, the settings panel and the frame-time display.
  void Draw();

 private:
  Scene* CurrentScene() const;
  bool InMenu(Scene& scene) const;  // the game's main menu is up
  void DrawFrameTime(Scene& scene, const OverlayStyle& style);
  // The HUD's scale: the window's height over the HUD's, times the player's HUD scale.
  float HudScale();

  static constexpr float kHudHeight = 720;  // the height the HUD is laid out for

  AppServices& services_;
  SettingsPanel settings_;
  bool quitRequested_ = false;
  bool playingBefore_ = false;  // the level was running at the end of the frame before
  float smoothedFrame_ = 1.f / 60;  // seconds, for a frame-time display that can be read
  float overlayScale_ = 1.f;
};

}  // namespace tl
