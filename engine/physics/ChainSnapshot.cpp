#include "engine/physics/ChainSnapshot.h"

namespace tl {

bool ChainSnapshot::Unchanged(const Transform& t) const {
  const Transform* p = &t;
  for (int i = 0; i < count_; ++i, p = p->parent()) {
    const Link& link = links_[i];
    if (p != link.transform) return false;
    if (p->version() == link.version) continue;
    if (p->localPosition() != link.position || p->localRotation() != link.rotation || p->localScale() != link.scale)
      return false;
  }
  return count_ >= 0 && !p;
}

void ChainSnapshot::Take(const Transform& t) {
  int n = 0;
  for (const Transform* p = &t; p; p = p->parent(), ++n) {
    if (n == kDepth) {
      count_ = -1;
      return;
    }
    links_[n] = {p, p->version(), p->localPosition(), p->localRotation(), p->localScale()};
  }
  count_ = n;
}

bool ChainSnapshot::TakeUnlessUnchanged(const Transform& t) {
  bool same = count_ >= 0;
  int n = 0;
  for (const Transform* p = &t; p; p = p->parent(), ++n) {
    if (n == kDepth) {
      count_ = -1;
      return false;
    }
    Link& link = links_[n];
    if (same && n < count_ && p == link.transform &&
        (p->version() == link.version ||
         (p->localPosition() == link.position && p->localRotation() == link.rotation && p->localScale() == link.scale))) {
      link.version = p->version();
      continue;
    }
    same = false;
    link = {p, p->version(), p->localPosition(), p->localRotation(), p->localScale()};
  }
  if (same && n == count_) return true;
  count_ = n;
  return false;
}

}  // namespace tl
