// A member that a copy of its owner starts without. Spawning copies components by their copy
// constructors; the physics world's handles must stay with the original.
#pragma once

namespace tl {

template <class T>
struct NotCopied {
  T value{};
  NotCopied() = default;
  NotCopied(const NotCopied&) {}
  NotCopied& operator=(const NotCopied&) { return *this; }
};

}  // namespace tl
