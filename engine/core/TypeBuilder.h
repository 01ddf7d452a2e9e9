// Declares a component's (or a record's) fields and callable operations, once:
//
//   static void Describe(TypeBuilder<TankController>& t) {
//     t.Field("speed", &TankController::speed);      // authored in scene files, and watchable
//     t.State("isDead", &TankController::isDead);    // run-time state: watchable, not authored
//     t.Op("Shoot", &TankController::Shoot);         // void Shoot()
//     t.Op("SetLevel", &TankController::SetLevel);   // void SetLevel(int)
//   }
//   ... and once at start-up: RegisterType<TankController>("TankController");
//
// Fields of a base class are declared the same way (the member pointer may name the base). What
// a member type may be, and how scene files write it, is in engine/io/FieldCodec.h; this header
// only describes the type (FieldType), so that behaviours never compile the JSON library.
#pragma once
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/FieldType.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Math.h"

namespace tl {

template <class T> class TypeBuilder;
template <class R> TypeInfo& RecordType();

// How a member type is described. A type of its own JSON form specialises this with Shape::Custom
// and its read and write functions (see PhysicsSettings' LayerPair).
template <class M, class = void>
struct FieldTraits;  // not defined: the type cannot be a field

template <class M>
const FieldType& FieldTypeOf() {
  static const FieldType type = [] {
    FieldType t;
    FieldTraits<M>::Describe(t);
    return t;
  }();
  return type;
}

namespace detail {
template <FieldType::Shape S>
struct PlainField {
  static void Describe(FieldType& t, const char* kind) {
    t.shape = S;
    t.kind = kind;
  }
};
template <class R, class = void> struct IsRecord : std::false_type {};
template <class R>
struct IsRecord<R, std::void_t<decltype(R::Describe(std::declval<TypeBuilder<R>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, R>> {};
template <class E, class = void> struct HasEnumNames : std::false_type {};
template <class E> struct HasEnumNames<E, std::void_t<decltype(EnumNames<E>::names)>> : std::true_type {};
}  // namespace detail

#define TL_PLAIN_FIELD(Type, ShapeName, KindText)                                              \
  template <> struct FieldTraits<Type> {                                                       \
    static void Describe(FieldType& t) { detail::PlainField<FieldType::Shape::ShapeName>::Describe(t, KindText); } \
  };
TL_PLAIN_FIELD(bool, Bool, "bool")
TL_PLAIN_FIELD(int, Int, "int")
TL_PLAIN_FIELD(int64_t, Int64, "int64")
TL_PLAIN_FIELD(float, Float, "float")
TL_PLAIN_FIELD(std::string, String, "string")
TL_PLAIN_FIELD(Vec2, Vec2, "vec2")
TL_PLAIN_FIELD(Vec3, Vec3, "vec3")
TL_PLAIN_FIELD(Vec4, Vec4, "vec4")
TL_PLAIN_FIELD(Quat, Quat, "rotation")
TL_PLAIN_FIELD(Color, Color, "color")
TL_PLAIN_FIELD(LayerMask, LayerMask, "layermask")
#undef TL_PLAIN_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(detail::HasEnumNames<E>::value,
                "an enum field needs its names: template <> struct EnumNames<E> { static constexpr "
                "std::string_view names[] = {...}; } (engine/core/EnumNames.h)");
  static void Describe(FieldType& t) {
    t.shape = FieldType::Shape::Enum;
    t.kind = "enum<" + ReadableTypeName(typeid(E)) + ">";
    t.enumNames = EnumNames<E>::names;
    t.getEnum = [](const void* v) { return int(*static_cast<const E*>(v)); };
    t.setEnum = [](void* v, int x) { *static_cast<E*>(v) = E(x); };
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static void Describe(FieldType& t) {
    t.shape = FieldType::Shape::Ref;
    t.kind = "ref<" + ReadableTypeName(typeid(T)) + ">";
    t.hasRefs = true;
    t.refTargetName = [] { return TypeOf<T>().name; };
    t.refPick = [](SceneObject& o) -> Trackable* {
      if constexpr (std::is_same_v<T, SceneObject>) return &o;
      else if constexpr (std::is_same_v<T, Transform>) return &o.transform();
      else return o.GetComponent<T>();
    };
    t.refGet = [](const void* v) -> Trackable* { return static_cast<const Ref<T>*>(v)->Get(); };
    t.refSet = [](void* v, Trackable* target) {
      *static_cast<Ref<T>*>(v) = target ? static_cast<T*>(target) : nullptr;
    };
    t.refPath = [](const Trackable& target) {
      const T& p = static_cast<const T&>(target);
      if constexpr (std::is_same_v<T, SceneObject>) return p.Path();
      else return p.object().Path();
    };
  }
};

template <class T>
struct FieldTraits<std::vector<T>, std::enable_if_t<!std::is_same_v<T, bool>>> {
  static void Describe(FieldType& t) {
    const FieldType& element = FieldTypeOf<T>();
    t.shape = FieldType::Shape::List;
    t.kind = "list<" + element.kind + ">";
    t.hasRefs = element.hasRefs;
    t.element = &element;
    t.listSize = [](const void* v) { return static_cast<const std::vector<T>*>(v)->size(); };
    t.listResize = [](void* v, size_t n) {
      auto& list = *static_cast<std::vector<T>*>(v);
      list.clear();
      list.resize(n);
    };
    t.listAt = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(v))[i]; };
  }
};

template <class R>
struct FieldTraits<R, std::enable_if_t<detail::IsRecord<R>::value>> {
  static void Describe(FieldType& t) {
    t.shape = FieldType::Shape::Record;
    t.kind = "record<" + RecordType<R>().name + ">";
    t.hasRefs = true;  // checked per field when copied
    t.record = [] () -> const TypeInfo& { return RecordType<R>(); };
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A field that scene files set and the harness and the debug overlay can watch.
  template <class C, class M>
  TypeBuilder& Field(std::string name, M C::*member) {
    return Add(std::move(name), member, false);
  }
  // Run-time state: the game sets it; it can be watched but a scene file may not set it.
  template <class C, class M>
  TypeBuilder& State(std::string name, M C::*member) {
    return Add(std::move(name), member, true);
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
  template <class C, class M>
  TypeBuilder& Add(std::string name, M C::*member, bool state) {
    static_assert(std::is_base_of_v<C, T>, "the member must belong to the described type");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &FieldTypeOf<M>();
    f.kind = f.type->kind;
    f.state = state;
    f.address = [member](void* owner) -> void* { return &(Self(owner)->*member); };
    for (auto& existing : info_.fields)
      if (existing.name == f.name) { f.alias = existing.alias; existing = std::move(f); return *this; }
    info_.fields.push_back(std::move(f));
    return *this;
  }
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
