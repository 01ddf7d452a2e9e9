// Which of the per-frame hooks a component type overrides, worked out at compile time, so that
// the scene's walks only visit the components that have something to do in them. A type that
// declares a hook anywhere between Component and itself counts as overriding it; when the
// compiler cannot tell (an overloaded or hidden name) the type is taken to override it, which
// costs a visit and nothing else.
#pragma once
#include <concepts>

namespace tl {

class Component;

enum LifecycleHook : unsigned {
  kFixedUpdateHook = 1u << 0,
  kUpdateHook = 1u << 1,
  kLateUpdateHook = 1u << 2,
  kGuiHook = 1u << 3,
  kEveryHook = kFixedUpdateHook | kUpdateHook | kLateUpdateHook | kGuiHook,
};

template <class T>
constexpr unsigned HooksOf() {
  using Plain = void (Component::*)();
  unsigned hooks = kEveryHook;
  if constexpr (requires { { &T::FixedUpdate } -> std::same_as<Plain>; }) hooks &= ~kFixedUpdateHook;
  if constexpr (requires { { &T::Update } -> std::same_as<Plain>; }) hooks &= ~kUpdateHook;
  if constexpr (requires { { &T::LateUpdate } -> std::same_as<Plain>; }) hooks &= ~kLateUpdateHook;
  if constexpr (requires { { &T::OnGUI } -> std::same_as<Plain>; }) hooks &= ~kGuiHook;
  return hooks;
}

}  // namespace tl
