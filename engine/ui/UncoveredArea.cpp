#include "engine/ui/UncoveredArea.h"

#include <algorithm>

namespace tl {

void UncoveredArea::Reset(const Rect& whole) {
  pieces_[0] = whole;
  count_ = whole.width > 0 && whole.height > 0 ? 1 : 0;
  cut_ = false;
}

void UncoveredArea::TakeOut(const Rect& cover) {
  if (cover.width <= 0 || cover.height <= 0) return;
  const float cx0 = cover.x, cy0 = cover.y, cx1 = cover.x + cover.width, cy1 = cover.y + cover.height;
  std::array<Rect, kMaxPieces> kept;
  int n = 0;
  for (int i = 0; i < count_; ++i) {
    const Rect& p = pieces_[size_t(i)];
    const float px0 = p.x, py0 = p.y, px1 = p.x + p.width, py1 = p.y + p.height;
    const float ox0 = std::max(px0, cx0), oy0 = std::max(py0, cy0), ox1 = std::min(px1, cx1), oy1 = std::min(py1, cy1);
    if (ox0 >= ox1 || oy0 >= oy1) {  // untouched
      kept[size_t(n++)] = p;
      continue;
    }
    // Below and above the cover the parts span the piece's width; left and right of it, the
    // overlap's height.
    Rect parts[4];
    int split = 0;
    if (oy0 > py0) parts[split++] = {px0, py0, px1 - px0, oy0 - py0};
    if (py1 > oy1) parts[split++] = {px0, oy1, px1 - px0, py1 - oy1};
    if (ox0 > px0) parts[split++] = {px0, oy0, ox0 - px0, oy1 - oy0};
    if (px1 > ox1) parts[split++] = {ox1, oy0, px1 - ox1, oy1 - oy0};
    const int stillToCome = count_ - i - 1;  // each keeps at least its own slot
    if (n + split + stillToCome > kMaxPieces) {  // no room: this piece stays whole
      kept[size_t(n++)] = p;
      continue;
    }
    cut_ = true;
    for (int k = 0; k < split; ++k) kept[size_t(n++)] = parts[k];
  }
  pieces_ = kept;
  count_ = n;
}

}  // namespace tl
