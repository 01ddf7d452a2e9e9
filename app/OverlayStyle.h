// Sizes the program's own Dear ImGui windows (the pause button and menu, the settings panel, the
// frame time) like the HUD beneath them: while an OverlayStyle lives, text is drawn from the baked
// font nearest its size at `scale` times the authored one, and every padding, spacing, rounding
// and border is scaled alike, so that the windows read the same at every window size. The style
// and font from before come back when it goes.
#pragma once
#include <imgui.h>

namespace tl {

class OverlayStyle {
 public:
  static constexpr float kFontSize = 16;  // pixels at scale 1, a 720-pixel-high window

  explicit OverlayStyle(float scale);
  ~OverlayStyle();
  OverlayStyle(const OverlayStyle&) = delete;
  OverlayStyle& operator=(const OverlayStyle&) = delete;

  float scale() const { return scale_; }
  // A length laid out for scale 1, in pixels now.
  float operator()(float length) const { return length * scale_; }

 private:
  float scale_;
  ImGuiStyle savedStyle_;
  float savedFontGlobalScale_;
};

}  // namespace tl
