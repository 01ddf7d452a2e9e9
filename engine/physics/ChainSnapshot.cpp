/*
 * Take records each link from the transform up to its root; Unchanged walks the same links and
 * compares poses only where a version has moved.
 */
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
  // A null p means the chain still ends where it did; a count of -1 skips the loop and fails here.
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

}  // namespace tl
