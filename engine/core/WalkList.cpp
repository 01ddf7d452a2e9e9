#include "engine/core/WalkList.h"

#include <algorithm>

namespace tl {

void WalkList::Add(Component* c, uint64_t order) {
  // Mostly the newest component of all: the end is checked first.
  if (entries_.empty() || entries_.back().order < order) {
    entries_.push_back({order, c});
    return;
  }
  auto at = std::lower_bound(entries_.begin(), entries_.end(), order,
                             [](const Entry& e, uint64_t o) { return e.order < o; });
  if (at != entries_.end() && at->order == order) return;
  size_t index = size_t(at - entries_.begin());
  entries_.insert(at, {order, c});
  if (cursor_ != kIdle && index <= cursor_) ++cursor_;  // the walk stays on the entry it is calling
}

}  // namespace tl
