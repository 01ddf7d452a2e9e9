// What is left of a rectangle once a few others are taken out of it, kept as rectangles that do
// not overlap. World canvases are drawn only there, so that a view drawn over the main one (the
// minimap) keeps the health bars and markers of the world out, as the HUD above it does.
#pragma once
#include <array>

#include "engine/ui/Rect.h"

namespace tl {

class UncoveredArea {
 public:
  // Enough for a few small views taken out of the screen (one takes out at most 4 pieces' worth).
  static constexpr int kMaxPieces = 32;

  // The whole rectangle, nothing taken out yet.
  void Reset(const Rect& whole);
  // Takes `cover` out. Should the pieces run out of room, the part of it that does not fit stays.
  void TakeOut(const Rect& cover);

  int count() const { return count_; }
  const Rect& piece(int i) const { return pieces_[size_t(i)]; }
  // Nothing has been taken out: the one piece is the whole rectangle.
  bool whole() const { return !cut_; }

 private:
  std::array<Rect, kMaxPieces> pieces_{};
  int count_ = 0;
  bool cut_ = false;
};

}  // namespace tl
