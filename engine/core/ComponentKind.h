// "Is this component a T?" without dynamic_cast on every ask. A component knows its concrete
// type's record (TypeInfo), so asking for exactly that type is one comparison. Asking for a base
// class (GetComponent<Collider> finding a BoxCollider) is answered by dynamic_cast the first
// time a pair of types meets and from then on from two bits kept per asked-for type, indexed by
// the concrete type's index. The bits only ever go from unknown to a fixed answer, so reading
// them from several threads is safe.
#pragma once
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"

namespace tl {

namespace kind {

inline constexpr int kCachedTypes = 1024;  // more types than that fall back to dynamic_cast

template <class T>
struct Answers {
  static inline std::atomic<uint64_t> known[kCachedTypes / 64];
  static inline std::atomic<uint64_t> yes[kCachedTypes / 64];
};

}  // namespace kind

// c as a T, or null.
template <class T>
T* AsKind(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T> || !requires { static_cast<T*>(c); }) {
    return dynamic_cast<T*>(c);  // an interface beside Component, or a virtual base
  } else {
    const TypeInfo& type = c->Type();
    if (&type == &TypeOf<T>()) return static_cast<T*>(c);
    if constexpr (std::is_final_v<T>) return nullptr;
    int index = type.index;
    if (index < 0 || index >= kind::kCachedTypes) return dynamic_cast<T*>(c);
    uint64_t bit = uint64_t(1) << (index % 64);
    int word = index / 64;
    if (kind::Answers<T>::known[word].load(std::memory_order_acquire) & bit)
      return (kind::Answers<T>::yes[word].load(std::memory_order_relaxed) & bit) ? static_cast<T*>(c) : nullptr;
    T* t = dynamic_cast<T*>(c);
    if (t) kind::Answers<T>::yes[word].fetch_or(bit, std::memory_order_relaxed);
    kind::Answers<T>::known[word].fetch_or(bit, std::memory_order_release);
    return t;
  }
}

}  // namespace tl
