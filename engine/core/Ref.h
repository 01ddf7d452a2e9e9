// Safe non-owning references. Every scene object and component carries a life token; a Ref holds
// the pointer together with the token, and reads as null as soon as its target has been freed
// (the scene frees what was destroyed at the end of the frame; see docs/ENGINE.md).
#pragma once
#include <memory>

namespace tl {

class Trackable {
 public:
  Trackable() : life_(std::make_shared<bool>(true)) {}
  // A copy is a new thing with a life of its own.
  Trackable(const Trackable&) : life_(std::make_shared<bool>(true)) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() { *life_ = false; }
  const std::shared_ptr<bool>& LifeToken() const { return life_; }

 private:
  std::shared_ptr<bool> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? static_cast<const Trackable*>(p)->LifeToken() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}

  T* Get() const { return life_ && *life_ ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> life_;
};

}  // namespace tl
