// Turns the UI's draw items and labels into Dear ImGui draw-list commands: shapes, fills, text,
// and the stencil changes that masks need, passed to GL as draw-list callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UiDrawItem.h"

namespace tl {

class Image;
class UncoveredArea;
class Text;
class UiContext;

class UiPainter {
 public:
  using TextureLookup = std::function<unsigned(const std::string&)>;

  UiPainter() { outline_.reserve(256); fan_.reserve(256); imPoints_.reserve(256); }

  // Draws the items into `list` for a screen `screenHeight` pixels high; the stencil is
  // cleared first and left switched off afterwards. Items of world canvases are kept inside
  // `worldArea` when one is given.
  void Paint(ImDrawList& list, const UiContext& ctx, float screenHeight, const std::vector<UiDrawItem>& items,
             const TextureLookup* textures, const UncoveredArea* worldArea = nullptr);
  // A label in GUI coordinates (top-left origin, y down).
  void PaintLabel(ImDrawList& list, const UiContext& ctx, const Rect& guiRect, std::string_view text, float size,
                  Color color, TextAnchor alignment);

 private:
  void SetStencil(ImDrawList& list, uintptr_t state);
  void PaintItem(ImDrawList& list, const UiContext& ctx, const UiDrawItem& it);
  void PaintImage(ImDrawList& list, const Image& image, const Rect& r, Color tint, bool forMask);
  void PaintShape(ImDrawList& list, const Image& image, const Rect& r, ImU32 col, ImTextureID tex);
  void PaintRadial(ImDrawList& list, const Image& image, const Rect& r, float fill, ImU32 col, ImTextureID tex);
  void PaintText(ImDrawList& list, const UiContext& ctx, const Text& text, const Rect& r, float scale);
  void PaintTextIn(ImDrawList& list, ImFont* font, float size, ImVec2 min, ImVec2 max, std::string_view text,
                   ImU32 col, TextAnchor alignment, bool wrap);
  void BuildOutline(const Image& image, const Rect& r, float inset);
  ImVec2 Im(Vec2 p) const { return {p.x, height_ - p.y}; }

  float height_ = 0;
  uintptr_t stencil_ = 0;
  const TextureLookup* textures_ = nullptr;
  std::vector<Vec2> outline_, fan_;  // screen pixels, y up; reused every frame
  std::vector<ImVec2> imPoints_;
};

}  // namespace tl
