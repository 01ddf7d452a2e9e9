// Declares a component's (or a record's) authored fields and callable operations, once:
//
//   static void Describe(TypeBuilder<TankController>& t) {
//     t.Field("speed", &TankController::speed);
//     t.Op("Shoot", &TankController::Shoot);       // void Shoot()
//     t.Op("SetLevel", &TankController::SetLevel); // void SetLevel(int)
//   }
//   ... and once at start-up: RegisterType<TankController>("TankController");
//
// Fields of a base class are declared the same way (the member pointer may name the base).
#pragma once
#include <string>
#include <type_traits>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/io/FieldCodec.h"

namespace tl {

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type");
    using Codec = FieldCodec<M>;
    FieldInfo f;
    f.name = std::move(name);
    f.kind = Codec::Kind();
    f.address = [member](void* owner) -> void* { return &(Self(owner)->*member); };
    f.read = [](void* m, const nlohmann::json& j, LoadContext& ctx) { Codec::Read(*static_cast<M*>(m), j, ctx); };
    f.write = [](const void* m) { return Codec::Write(*static_cast<const M*>(m)); };
    if constexpr (Codec::kRefs)
      f.remap = [](void* m, const RemapTable& map) { Codec::Remap(*static_cast<M*>(m), map); };
    for (auto& existing : info_.fields)
      if (existing.name == f.name) { f.alias = existing.alias; existing = std::move(f); return *this; }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // Lets files name the declared field `name` by an older key as well: t.Alias("time", "delay").
  TypeBuilder& Alias(const std::string& name, std::string olderKey) {
    for (auto& f : info_.fields)
      if (f.name == name) f.alias = std::move(olderKey);
    return *this;
  }

  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)()) {
    static_assert(std::is_base_of_v<C, T>);
    info_.ops.push_back({std::move(name), false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class C>
  TypeBuilder& Op(std::string name, void (C::*fn)(int)) {
    static_assert(std::is_base_of_v<C, T>);
    info_.ops.push_back({std::move(name), true, [fn](Component& c, int a) { (static_cast<T&>(c).*fn)(a); }});
    return *this;
  }

  TypeInfo& info() { return info_; }

 private:
  static T* Self(void* owner) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(owner));
    else return static_cast<T*>(owner);
  }
  TypeInfo& info_;
};

template <class T, class = void> struct HasDescribe : std::false_type {};
template <class T>
struct HasDescribe<T, std::void_t<decltype(T::Describe(std::declval<TypeBuilder<T>&>()))>> : std::true_type {};

// Names T, declares its fields and operations and makes it loadable from scene files by name.
// Calling it again for the same type does nothing.
template <class T>
void RegisterType(const std::string& name) {
  TypeInfo& info = TypeOf<T>();
  if (info.registered) return;
  info.name = name;
  info.registered = true;
  if constexpr (std::is_default_constructible_v<T>)
    info.addTo = [](SceneObject& obj) -> Component* { return &obj.AddComponent<T>(); };
  if constexpr (HasDescribe<T>::value) {
    TypeBuilder<T> b(info);
    T::Describe(b);
  }
  TypeRegistry::Global().Add(&info);
}

template <class R>
TypeInfo& RecordType() {
  static TypeInfo* info = [] {
    auto* i = new TypeInfo();  // lives for the program, like a vtable
    i->name = ReadableTypeName(typeid(R));
    i->type = typeid(R);
    i->registered = true;
    TypeBuilder<R> b(*i);
    R::Describe(b);
    return i;
  }();
  return *info;
}

}  // namespace tl
