/*
 * Turns the ordered UI draw items into ImGui draw-list commands. Stencil changes are recorded as
 * callbacks among the shapes, so they take effect when the list is rendered, not while it is being
 * painted. Masks nest by counting: a mask's start raises the stencil under its image, its contents
 * test against that count, and its end lowers it again, which makes the item order essential.
 * Images become rectangles, polygons or radial fans, and text is wrapped and aligned line by line.
 * The outline, point and fan buffers are scratch space that is refilled for each shape.
 */
#include "engine/ui/UiPainter.h"

#include <epoxy/gl.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UncoveredArea.h"

namespace tl {

namespace {

// A stencil state packed into a draw-list callback's user data, so that nothing is allocated:
// bits 0-3 compare function, 4-11 reference, 12-13 operation (keep, increment, decrement),
// 14 colour writes, 16-17 command.
enum : uintptr_t { kCmdSet = 1u << 16, kCmdClear = 2u << 16, kCmdReset = 3u << 16 };
enum StencilOp { kKeep = 0, kIncrement = 1, kDecrement = 2 };

// Clamping keeps a value from spilling into its neighbour's bits. Equal with reference 1, keep and
// colour on packs to 0x14013: command 0x10000, colour 0x4000, reference 0x10, compare 3.
uintptr_t StencilState(const UiMaterial& m, StencilOp op, bool colour) {
  return kCmdSet | uintptr_t(std::clamp(m.stencilComp, 0, 8)) | (uintptr_t(std::clamp(m.stencilRef, 0, 255)) << 4) |
         (uintptr_t(op) << 12) | (colour ? uintptr_t(1) << 14 : 0);
}

// Indexed by UiMaterial::Compare. Disabled maps to GL_ALWAYS too, because a mask that changes the
// stencil needs the test enabled even when its material asks for none.
GLenum GlCompare(int comp) {
  static constexpr GLenum kFuncs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL,
                                      GL_GEQUAL, GL_ALWAYS};
  return kFuncs[std::clamp(comp, 0, 8)];
}

// Called by the ImGui backend while it renders the list, with the GL context current; the packed
// state is all it gets from the painter.
void ApplyStencil(const ImDrawList*, const ImDrawCmd* cmd) {
  uintptr_t s = reinterpret_cast<uintptr_t>(cmd->UserCallbackData);
  // The command is a two-bit number, not separate flags: reset (3) contains the bits of set (1)
  // and clear (2), so both bits are compared together.
  switch (s & (3u << 16)) {
    case kCmdClear:
      // The backend scissors every command; a clear must reach the whole screen.
      glDisable(GL_SCISSOR_TEST);
      // glClear obeys the stencil write mask, which an ordinary graphic leaves at 0; without this
      // the clear could do nothing.
      glStencilMask(0xFF);
      glClearStencil(0);
      glClear(GL_STENCIL_BUFFER_BIT);
      glEnable(GL_SCISSOR_TEST);
      return;
    // Colour writes may still be off after a mask's end, so they are restored for whatever is
    // drawn next.
    case kCmdReset:
      glDisable(GL_STENCIL_TEST);
      glStencilMask(0xFF);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      return;
    default: break;
  }
  int comp = int(s & 15), ref = int((s >> 4) & 255), op = int((s >> 12) & 3);
  bool colour = (s >> 14) & 1;
  // With the stencil test disabled GL does not write the stencil either, so an increment or
  // decrement turns it on even if the comparison always passes.
  bool tests = op != kKeep || (comp != UiMaterial::Always && comp != UiMaterial::Disabled);
  if (tests) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GlCompare(comp), ref, 0xFF);
    // Pixels that fail the test keep their value, so a nested mask marks just the part of itself
    // that lies inside its parent.
    glStencilOp(GL_KEEP, GL_KEEP, op == kIncrement ? GL_INCR : op == kDecrement ? GL_DECR : GL_KEEP);
    glStencilMask(op == kKeep ? 0x00 : 0xFF);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  GLboolean c = colour ? GL_TRUE : GL_FALSE;
  glColorMask(c, c, c, c);
}

// Z component of the 3D cross product: positive when b points counter-clockwise from a with y up,
// zero when they are parallel.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where the ray from `c` at `degrees` leaves the closed polygon (which holds c inside).
Vec2 RayExit(const std::vector<Vec2>& poly, Vec2 c, float degrees) {
  // Solves c + t*u = a + s*e for each edge, t being the distance along the ray and s the position
  // along the edge. From (0, 0) at 0 degrees, the edge from (2, -1) to (2, 1) gives t = 2 and s =
  // 0.5.
  Vec2 u{std::cos(degrees * math::Deg2Rad), std::sin(degrees * math::Deg2Rad)};
  float best = -1.f;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], e = poly[(i + 1) % poly.size()] - a;
    float denom = Cross(u, e);
    // An edge parallel to the ray has no single crossing, and dividing by its denominator would
    // blow up.
    if (std::fabs(denom) < 1e-9f) continue;
    Vec2 w = a - c;
    float t = Cross(w, e) / denom, s = Cross(w, u) / denom;
    // The slack on s keeps a ray through a corner from slipping between its two edges. The
    // farthest crossing wins.
    if (t >= 0.f && s >= -1e-4f && s <= 1.f + 1e-4f && t > best) best = t;
  }
  // With no crossing, as for an empty or collapsed polygon, the centre itself is returned.
  return best < 0 ? c : c + u * best;
}

ImU32 ToU32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

}  // namespace

// Skips a state that is already in force, since a callback ends the current draw command and
// breaks batching. Zero stands for "unknown": it matches no real state, because a set state
// carries its command bit.
void UiPainter::SetStencil(ImDrawList& list, uintptr_t state) {
  if (state == stencil_) return;
  list.AddCallback(ApplyStencil, reinterpret_cast<void*>(state));
  // After a clear or a reset the next state must be set whatever it is.
  stencil_ = (state & (3u << 16)) == kCmdSet ? state : 0;
}

// The textures pointer is kept in a member for PaintImage, and the remembered stencil state is
// forgotten first, so that the opening clear is recorded for this list.
void UiPainter::Paint(ImDrawList& list, const UiContext& ctx, float screenHeight, const std::vector<UiDrawItem>& items,
                      const TextureLookup* textures, const UncoveredArea* worldArea) {
  height_ = screenHeight;
  textures_ = textures;
  stencil_ = 0;
  SetStencil(list, kCmdClear);
  for (const UiDrawItem& it : items) {
    if (!it.worldSpace || !worldArea || worldArea->whole()) {
      PaintItem(list, ctx, it);
      continue;
    }
    // Drawn once through each piece of the area it reaches: the pieces do not overlap, so no
    // pixel is blended twice. Text may stand out of its rectangle, hence the margin.
    const float margin = it.rect.height;
    // The margin is one rectangle height on each side: an item 20 high spanning x 100 to 150 is
    // tested as 80 to 170. This decides just which pieces are tried; the clip does the cutting.
    const float x0 = it.rect.x - margin, y0 = it.rect.y - margin;
    const float x1 = it.rect.x + it.rect.width + margin, y1 = it.rect.y + it.rect.height + margin;
    for (int i = 0; i < worldArea->count(); ++i) {
      const Rect& piece = worldArea->piece(i);
      if (piece.x >= x1 || piece.x + piece.width <= x0 || piece.y >= y1 || piece.y + piece.height <= y0) continue;
      // Intersected with the clip already in force. Masks take this path as well, and as the
      // pieces are disjoint a pixel's mark is raised and lowered once.
      list.PushClipRect(Im({piece.x, piece.y + piece.height}), Im({piece.x + piece.width, piece.y}), true);
      PaintItem(list, ctx, it);
      list.PopClipRect();
    }
  }
  SetStencil(list, kCmdReset);
  stencil_ = 0;
}

// Sets the stencil state before the shape, so that the callback precedes its triangles in the
// list. A graphic that is neither an Image nor a Text draws nothing.
void UiPainter::PaintItem(ImDrawList& list, const UiContext& ctx, const UiDrawItem& it) {
  switch (it.kind) {
    case UiDrawItem::Kind::Graphic:
      SetStencil(list, StencilState(it.material, kKeep, true));
      if (auto* image = dynamic_cast<const Image*>(it.graphic)) PaintImage(list, *image, it.rect, it.tint, false);
      else if (auto* text = dynamic_cast<const Text*>(it.graphic)) PaintText(list, ctx, *text, it.rect, it.scale);
      break;
    case UiDrawItem::Kind::MaskBegin:
      // A hidden mask graphic is still drawn, with colour writes off, since its pixels are what
      // raise the stencil. The item must have a mask, and its graphic must be an Image: the cast
      // below is unchecked.
      SetStencil(list, StencilState(it.material, kIncrement, it.mask->showMaskGraphic));
      PaintImage(list, static_cast<const Image&>(*it.graphic), it.rect, it.tint, true);
      break;
    case UiDrawItem::Kind::MaskEnd: {
      // Takes the mask's mark back off exactly the pixels that got it.
      UiMaterial inside;
      inside.stencilComp = UiMaterial::Equal;
      // depth leaves out the mask itself, so its own mark is one higher: an outermost mask has
      // depth 0, raised the stencil from 0 to 1, and is undone where it equals 1.
      inside.stencilRef = it.depth + 1;
      SetStencil(list, StencilState(inside, kDecrement, false));
      PaintImage(list, static_cast<const Image&>(*it.graphic), it.rect, it.tint, true);
      break;
    }
  }
}

// The same call serves a mask's start and end, so both cover the same shape.
void UiPainter::PaintImage(ImDrawList& list, const Image& image, const Rect& r, Color tint, bool forMask) {
  Color c{image.color.r * tint.r, image.color.g * tint.g, image.color.b * tint.b, image.color.a * tint.a};
  // A fully transparent image can be skipped, but not as a mask: its shape still has to reach the
  // stencil.
  if ((!forMask && c.a <= 0.f) || r.width <= 0.f || r.height <= 0.f) return;
  float fill = image.shownFill();
  if (fill <= 0.f) return;
  ImU32 col = ToU32(c);
  ImTextureID tex = nullptr;
  if (!image.texture.empty() && textures_ && *textures_)
    if (unsigned id = (*textures_)(image.texture)) tex = reinterpret_cast<ImTextureID>(intptr_t(id));

  if (fill >= 1.f) return PaintShape(list, image, r, col, tex);
  if (image.fillMethod == FillMethod::Radial360) return PaintRadial(list, image, r, fill, col, tex);
  // Straight fills draw the whole shape through a clip of the filled part.
  ImVec2 mn = Im({r.x, r.y + r.height}), mx = Im({r.x + r.width, r.y});
  // Origin 1 fills from the right or the top, other values from the left or the bottom. Clipping
  // leaves the texture unsqueezed: a fill of 0.25 on a 200 pixel wide image shows 50 pixels of it.
  if (image.fillMethod == FillMethod::Horizontal) {
    if (image.fillOrigin == 1) mn.x = mx.x - r.width * fill;
    else mx.x = mn.x + r.width * fill;
  } else {
    if (image.fillOrigin == 1) mx.y = mn.y + r.height * fill;
    else mn.y = mx.y - r.height * fill;
  }
  list.PushClipRect(mn, mx, true);
  PaintShape(list, image, r, col, tex);
  list.PopClipRect();
}

// Leaves the shape in outline_ as a counter-clockwise polygon with y up; PaintRadial depends on
// that direction. The inset moves the edges inwards and reduces the corner radius by the same
// amount.
void UiPainter::BuildOutline(const Image& image, const Rect& r, float inset) {
  outline_.clear();
  float x0 = r.x + inset, y0 = r.y + inset;
  // An inset larger than half the side would turn the rectangle inside out; the far edge stops at
  // the near one instead.
  float x1 = std::max(x0, r.x + r.width - inset), y1 = std::max(y0, r.y + r.height - inset);
  float rr = image.shape == ImageShape::Rounded
                 ? std::clamp(image.cornerRadius - inset, 0.f, 0.5f * std::min(x1 - x0, y1 - y0))
                 : 0.f;
  if (image.shape == ImageShape::Ellipse) {
    Vec2 c{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, radius{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f};
    // Larger ellipses get more segments: a radius of 100 pixels gives 50, while one under 50 stays
    // at 24 and one over 192 at 96.
    int n = std::clamp(int(std::max(radius.x, radius.y) * 0.5f), 24, 96);
    for (int k = 0; k < n; ++k) {
      float a = 2.f * math::Pi * float(k) / float(n);
      outline_.push_back(c + radius * Vec2(std::cos(a), std::sin(a)));
    }
  } else if (image.shape == ImageShape::TriangleDown) {
    outline_.insert(outline_.end(), {{(x0 + x1) * 0.5f, y0}, {x1, y1}, {x0, y1}});  // counter-clockwise
  } else if (rr > 0.5f) {
    // Each entry is an arc's centre and its starting angle in degrees. Four arcs of nine points
    // make 36, in counter-clockwise order from the lower right.
    const Vec3 corners[] = {{x1 - rr, y0 + rr, -90.f}, {x1 - rr, y1 - rr, 0.f}, {x0 + rr, y1 - rr, 90.f},
                            {x0 + rr, y0 + rr, 180.f}};
    for (const Vec3& k : corners)
      for (int s = 0; s <= 8; ++s) {
        float a = (k.z + 90.f * float(s) / 8.f) * math::Deg2Rad;
        outline_.push_back(Vec2(k.x, k.y) + rr * Vec2(std::cos(a), std::sin(a)));
      }
  } else {
    outline_.insert(outline_.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});  // counter-clockwise
  }
}

void UiPainter::PaintShape(ImDrawList& list, const Image& image, const Rect& r, ImU32 col, ImTextureID tex) {
  ImVec2 mn = Im({r.x, r.y + r.height}), mx = Im({r.x + r.width, r.y});
  const ImVec2 uv0(0, 1), uv1(1, 0);  // textures are stored from the bottom row up
  if (image.outlineWidth > 0.f) {
    // The stroke is centred on its path, so insetting by half its width keeps it inside the
    // rectangle: a width of 4 runs along a path 2 pixels in. Outlines ignore the texture.
    BuildOutline(image, r, image.outlineWidth * 0.5f);
    imPoints_.clear();
    for (Vec2 p : outline_) imPoints_.push_back(Im(p));
    list.AddPolyline(imPoints_.data(), int(imPoints_.size()), col, ImDrawFlags_Closed, image.outlineWidth);
    return;
  }
  switch (image.shape) {
    case ImageShape::Rectangle:
      if (tex) list.AddImage(tex, mn, mx, uv0, uv1, col);
      else list.AddRectFilled(mn, mx, col);
      return;
    case ImageShape::Rounded: {
      float rr = std::clamp(image.cornerRadius, 0.f, 0.5f * std::min(r.width, r.height));
      if (tex) list.AddImageRounded(tex, mn, mx, uv0, uv1, col, rr);
      else list.AddRectFilled(mn, mx, col, rr);
      return;
    }
    case ImageShape::Ellipse:
    case ImageShape::TriangleDown: {
      BuildOutline(image, r, 0.f);
      imPoints_.clear();
      for (Vec2 p : outline_) imPoints_.push_back(Im(p));
      if (tex) list.PushTextureID(tex);
      // AddConvexPolyFilled gives its vertices the plain white texel; remembering the first one
      // lets the texture coordinates be rewritten afterwards for this polygon alone.
      int first = list.VtxBuffer.Size;
      list.AddConvexPolyFilled(imPoints_.data(), int(imPoints_.size()), col);
      if (tex) {
        ImGui::ShadeVertsLinearUV(&list, first, list.VtxBuffer.Size, mn, mx, uv0, uv1, true);
        list.PopTextureID();
      }
      return;
    }
  }
}

// Builds the filled sector as a fan around the rectangle's centre, since a sweep of more than 180
// degrees is not convex and cannot go through the convex fill.
void UiPainter::PaintRadial(ImDrawList& list, const Image& image, const Rect& r, float fill, ImU32 col,
                            ImTextureID tex) {
  static constexpr float kStart[] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
  bool outline = image.outlineWidth > 0.f;
  BuildOutline(image, r, outline ? image.outlineWidth * 0.5f : 0.f);
  Vec2 c = r.center();
  float start = kStart[image.fillOrigin & 3], dir = image.fillClockwise ? -1.f : 1.f, sweep = fill * 360.f;
  // Degrees from the start to a point, measured in the direction of the sweep, from 0 up to 360.
  // Clockwise from the top (90), a point to the right (0) is at -(0 - 90) = 90.
  auto offset = [&](Vec2 p) {
    return math::Repeat(dir * (std::atan2(p.y - c.y, p.x - c.x) * math::Rad2Deg - start), 360.f);
  };

  // The outline runs counter-clockwise: walk it forwards for a counter-clockwise sweep, from the
  // corner nearest after the start, taking the corners that the sweep passes.
  fan_.clear();
  fan_.push_back(RayExit(outline_, c, start));
  int n = int(outline_.size()), first = 0;
  for (int i = 1; i < n; ++i)
    if (offset(outline_[size_t(i)]) < offset(outline_[size_t(first)])) first = i;
  int step = dir > 0 ? 1 : -1;
  // For a square half filled clockwise from the top, the corners lie at 45, 135, 225 and 315; the
  // first two are taken and the third, past the sweep of 180, ends the walk.
  for (int k = 0; k < n; ++k) {
    // The second modulo is for walking backwards, where C++ gives a negative remainder: index -1
    // of 4 becomes 3.
    Vec2 p = outline_[size_t(((first + step * k) % n + n) % n)];
    float d = offset(p);
    if (d >= sweep) break;
    // A corner right at the start is already in the fan as the ray's exit point.
    if (d > 1e-3f) fan_.push_back(p);
  }
  fan_.push_back(RayExit(outline_, c, start + dir * sweep));

  // An outlined sector is an open line along the rim, without the two edges to the centre.
  if (outline) {
    imPoints_.clear();
    for (Vec2 p : fan_) imPoints_.push_back(Im(p));
    list.AddPolyline(imPoints_.data(), int(imPoints_.size()), col, ImDrawFlags_None, image.outlineWidth);
    return;
  }
  int m = int(fan_.size());
  if (m < 2) return;
  if (tex) list.PushTextureID(tex);
  // m rim points and the centre make m + 1 vertices and m - 1 triangles: four rim points need 5
  // vertices and 9 indices.
  list.PrimReserve((m - 1) * 3, m + 1);
  // Read after PrimReserve, which may start a new vertex offset and reset the index, and before
  // PrimWriteVtx, which advances it.
  ImDrawIdx base = ImDrawIdx(list._VtxCurrentIdx);
  for (int i = 0; i + 1 < m; ++i) {
    list.PrimWriteIdx(base);
    list.PrimWriteIdx(ImDrawIdx(base + 1 + i));
    list.PrimWriteIdx(ImDrawIdx(base + 2 + i));
  }
  // Both the rectangle and the stored texture rows start at the bottom, so no flip is needed. The
  // divisions rely on PaintImage having rejected empty rectangles.
  auto uv = [&](Vec2 p) {
    return tex ? ImVec2((p.x - r.x) / r.width, (p.y - r.y) / r.height) : list._Data->TexUvWhitePixel;
  };
  list.PrimWriteVtx(Im(c), uv(c), col);
  for (Vec2 p : fan_) list.PrimWriteVtx(Im(p), uv(p), col);
  if (tex) list.PopTextureID();
}

// The font is chosen by the size on screen, so enlarged text takes a larger baked font when there
// is one.
void UiPainter::PaintText(ImDrawList& list, const UiContext& ctx, const Text& text, const Rect& r, float scale) {
  float size = float(text.fontSize) * scale;
  if (text.text.empty() || size <= 0.f || text.color.a <= 0.f) return;
  PaintTextIn(list, ctx.Font(text.bold, size), size, Im({r.x, r.y + r.height}), Im({r.x + r.width, r.y}), text.text,
              ToU32(text.color), text.alignment, text.wrap);
}

// Unlike PaintText, takes a rectangle already in the draw list's coordinates, with y down, and
// passes its corners on unchanged. Labels use the regular face and wrap.
void UiPainter::PaintLabel(ImDrawList& list, const UiContext& ctx, const Rect& g, std::string_view text, float size,
                           Color color, TextAnchor alignment) {
  if (text.empty() || size <= 0.f || color.a <= 0.f) return;
  PaintTextIn(list, ctx.Font(false, size), size, ImVec2(g.x, g.y), ImVec2(g.x + g.width, g.y + g.height), text,
              ToU32(color), alignment, true);
}

void UiPainter::PaintTextIn(ImDrawList& list, ImFont* font, float size, ImVec2 mn, ImVec2 mx, std::string_view text,
                            ImU32 col, TextAnchor alignment, bool wrap) {
  // Relates the drawn size to the baked one: 14 pixels from the 16 pixel font gives 0.875.
  float scale = size / font->FontSize;
  float wrapWidth = wrap ? mx.x - mn.x : 0.f;
  auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r'; };
  // Calls fn(begin, end) for every line as it will be drawn.
  auto lines = [&](auto&& fn) {
    const char* s = text.data();
    const char* end = s + text.size();
    while (s < end) {
      // The view need not end in a null character, so the search is bounded by its length.
      const char* nl = static_cast<const char*>(std::memchr(s, '\n', size_t(end - s)));
      const char* paragraphEnd = nl ? nl : end;
      const char* ls = s;
      // An empty line still takes up a row.
      if (ls == paragraphEnd) fn(ls, ls);
      while (ls < paragraphEnd) {
        const char* le = paragraphEnd;
        if (wrapWidth > 0.f) {
          le = font->CalcWordWrapPositionA(scale, ls, paragraphEnd, wrapWidth);
          if (le <= ls) {  // a word wider than the box: break inside it, one character at least
            le = ls + 1;
            while (le < paragraphEnd && (static_cast<unsigned char>(*le) & 0xC0) == 0x80) ++le;
          }
        }
        // Blanks at the end are left out of the line, so that centred and right-aligned text lines
        // up by what is visible.
        const char* te = le;
        while (te > ls && blank(te[-1])) --te;
        fn(ls, te);
        // Blanks at a wrap are dropped rather than carried to the next line; those opening a
        // paragraph stay as indentation.
        ls = le;
        while (ls < paragraphEnd && blank(*ls)) ++ls;
      }
      // A final newline adds no row: "a\n" is one line, while "a\n\nb" is three.
      s = nl ? nl + 1 : end;
    }
  };
  // The first pass counts the rows and the second draws them, both through the same splitter, so
  // the height used for alignment matches what is drawn.
  int count = 0;
  lines([&](const char*, const char*) { ++count; });
  // Three rows of 20 in a box 100 high, aligned to the middle, start (100 - 60) * 0.5 = 20 below
  // its top. Text taller than the box gives a negative offset and spills over both edges.
  float y = mn.y + ((mx.y - mn.y) - float(count) * size) * AnchorRow(alignment);
  float column = AnchorColumn(alignment);
  lines([&](const char* b, const char* e) {
    if (e > b) {
      float w = font->CalcTextSizeA(size, FLT_MAX, 0.f, b, e).x;
      // Glyphs start on whole pixels to stay sharp; y itself keeps its fraction, so rounding does
      // not add up from row to row.
      list.AddText(font, size, ImVec2(std::floor(mn.x + ((mx.x - mn.x) - w) * column), std::floor(y)), col, b, e);
    }
    y += size;
  });
}

}  // namespace tl
