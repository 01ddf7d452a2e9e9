#include "app/OverlayStyle.h"

#include <algorithm>

#include "engine/ui/UiContext.h"

namespace tl {

OverlayStyle::OverlayStyle(float scale) : scale_(std::clamp(scale, 0.25f, 8.f)) {
  ImGuiIO& io = ImGui::GetIO();
  savedStyle_ = ImGui::GetStyle();
  savedFontGlobalScale_ = io.FontGlobalScale;
  ImGui::GetStyle().ScaleAllSizes(scale_);
  // A larger baked font drawn smaller stays crisp; a small one blown up would blur.
  const float size = kFontSize * scale_;
  ImFont* font = UiContext::Get().Font(false, size);
  io.FontGlobalScale = size / font->FontSize;  // read by PushFont, which sets the current size
  ImGui::PushFont(font);
}

OverlayStyle::~OverlayStyle() {
  ImGui::GetIO().FontGlobalScale = savedFontGlobalScale_;
  ImGui::PopFont();  // sets the size of the font before, at the restored scale
  ImGui::GetStyle() = savedStyle_;
}

}  // namespace tl
