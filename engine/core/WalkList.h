// The components one of the scene's walks visits (its FixedUpdate, Update, LateUpdate or OnGUI
// pass, or the components waiting for Start), kept in the order they were added to the scene.
// A component joins when it becomes enabled on an active object and leaves lazily: the walk
// checks each entry's state as it reaches it, and entries that no longer qualify are dropped by
// Compact between walks. A component that joins during a walk is inserted in its place; the walk
// still reaches it if it comes after the one being called, as it would in a walk of every
// component, and the cursor stays on the same entry if it comes before.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tl {

class Component;

class WalkList {
 public:
  WalkList() { entries_.reserve(256); }

  // No effect when c is already listed.
  void Add(Component* c, uint64_t order);
  // Something listed may have stopped qualifying: the next Compact looks.
  void MarkStale() { stale_ = true; }
  template <class Drop>
  void Compact(Drop drop) {
    if (!stale_) return;
    std::erase_if(entries_, [&](const Entry& e) { return drop(e.component); });
    stale_ = false;
  }
  // Calls visit(component) for every entry added to the scene before `orderLimit`, in order.
  template <class Visit>
  void Walk(uint64_t orderLimit, Visit visit) {
    for (cursor_ = 0; cursor_ < entries_.size(); ++cursor_)
      if (entries_[cursor_].order < orderLimit) visit(entries_[cursor_].component);
    cursor_ = kIdle;
  }
  size_t size() const { return entries_.size(); }
  void Reserve(size_t n) { entries_.reserve(n); }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    uint64_t order;
    Component* component;
  };
  static constexpr size_t kIdle = SIZE_MAX;
  std::vector<Entry> entries_;
  size_t cursor_ = kIdle;
  bool stale_ = false;
};

}  // namespace tl
