// How each kind of authored field reads from and writes to JSON, and how references inside it
// follow a copied tree. Authoring forms:
//   bool, int, float, string        as JSON
//   Vec2 / Vec3 / Vec4              [x, y(, z(, w))]
//   Quat                            Euler angles in degrees [x, y, z] (applied z, x, y)
//   Color                           [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   LayerMask                       an integer bit mask or a list of layer numbers
//   Ref<T>                          null, "#id" or "path/to/object"; T must be on that object
//   std::vector<T>                  a list of T
//   enums                           their integer value
//   records (a struct with a static Describe(TypeBuilder<R>&))   an object of its fields
#pragma once
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/io/JsonQuote.h"
#include "engine/io/LoadContext.h"
#include "engine/math/Math.h"

namespace tl {

template <class T> class TypeBuilder;

struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

template <class T, class = void>
struct FieldCodec;  // no codec: the type cannot be an authored field

namespace detail {
inline const char* TypeName(const nlohmann::json& j) { return j.type_name(); }
[[noreturn]] inline void Expect(const char* what, const nlohmann::json& j) {
  throw FieldError(std::string("expected ") + what + ", got " + JsonQuote(j));
}
template <class R, class = void> struct IsRecord : std::false_type {};
template <class R>
struct IsRecord<R, std::void_t<decltype(R::Describe(std::declval<TypeBuilder<R>&>()))>>
    : std::bool_constant<!std::is_base_of_v<Component, R>> {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
// An integer within lo..hi, else FieldError naming what was expected. Unsigned values above the
// signed range are refused rather than wrapped.
inline int64_t Integer(const nlohmann::json& j, int64_t lo, int64_t hi, const char* what) {
  if (!j.is_number_integer()) Expect(what, j);
  if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) Expect(what, j);
  int64_t x = j.get<int64_t>();
  if (x < lo || x > hi) Expect(what, j);
  return x;
}
inline float Float(const nlohmann::json& j) {
  if (!j.is_number()) Expect("a number", j);
  return j.get<float>();
}
}  // namespace detail

template <> struct FieldCodec<bool> {
  static std::string Kind() { return "bool"; }
  static void Read(bool& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_boolean()) detail::Expect("true or false", j);
    v = j.get<bool>();
  }
  static nlohmann::json Write(const bool& v) { return v; }
  static constexpr bool kRefs = false;
};

template <> struct FieldCodec<int> {
  static std::string Kind() { return "int"; }
  static void Read(int& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_number_integer()) detail::Expect("an integer", j);
    v = int(detail::Integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "a 32-bit integer"));
  }
  static nlohmann::json Write(const int& v) { return v; }
  static constexpr bool kRefs = false;
};

template <> struct FieldCodec<int64_t> {
  static std::string Kind() { return "int64"; }
  static void Read(int64_t& v, const nlohmann::json& j, LoadContext&) {
    v = detail::Integer(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "an integer");
  }
  static nlohmann::json Write(const int64_t& v) { return v; }
  static constexpr bool kRefs = false;
};

template <> struct FieldCodec<float> {
  static std::string Kind() { return "float"; }
  static void Read(float& v, const nlohmann::json& j, LoadContext&) { v = detail::Float(j); }
  static nlohmann::json Write(const float& v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); }
  static constexpr bool kRefs = false;
};

template <> struct FieldCodec<std::string> {
  static std::string Kind() { return "string"; }
  static void Read(std::string& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_string()) detail::Expect("a string", j);
    v = j.get<std::string>();
  }
  static nlohmann::json Write(const std::string& v) { return v; }
  static constexpr bool kRefs = false;
};

template <int N>
inline void ReadFloats(float* out, const nlohmann::json& j, int minCount, const char* what) {
  if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > N) detail::Expect(what, j);
  for (size_t i = 0; i < j.size(); ++i) out[i] = detail::Float(j[i]);
}

template <> struct FieldCodec<Vec2> {
  static std::string Kind() { return "vec2"; }
  static void Read(Vec2& v, const nlohmann::json& j, LoadContext&) { ReadFloats<2>(&v.x, j, 2, "[x, y]"); }
  static nlohmann::json Write(const Vec2& v) { return {v.x, v.y}; }
  static constexpr bool kRefs = false;
};
template <> struct FieldCodec<Vec3> {
  static std::string Kind() { return "vec3"; }
  static void Read(Vec3& v, const nlohmann::json& j, LoadContext&) { ReadFloats<3>(&v.x, j, 3, "[x, y, z]"); }
  static nlohmann::json Write(const Vec3& v) { return {v.x, v.y, v.z}; }
  static constexpr bool kRefs = false;
};
template <> struct FieldCodec<Vec4> {
  static std::string Kind() { return "vec4"; }
  static void Read(Vec4& v, const nlohmann::json& j, LoadContext&) { ReadFloats<4>(&v.x, j, 4, "[x, y, z, w]"); }
  static nlohmann::json Write(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  static constexpr bool kRefs = false;
};
template <> struct FieldCodec<Quat> {
  static std::string Kind() { return "rotation"; }
  static void Read(Quat& v, const nlohmann::json& j, LoadContext&) {
    Vec3 e{0.f};
    ReadFloats<3>(&e.x, j, 3, "Euler angles [x, y, z] in degrees");
    v = math::Euler(e);
  }
  static nlohmann::json Write(const Quat& v) {
    Vec3 e = math::EulerAngles(v);
    return {e.x, e.y, e.z};
  }
  static constexpr bool kRefs = false;
};

Color ParseColor(const nlohmann::json& j);  // throws FieldError

template <> struct FieldCodec<Color> {
  static std::string Kind() { return "color"; }
  static void Read(Color& v, const nlohmann::json& j, LoadContext&) { v = ParseColor(j); }
  static nlohmann::json Write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
  static constexpr bool kRefs = false;
};

template <> struct FieldCodec<LayerMask> {
  static std::string Kind() { return "layermask"; }
  static void Read(LayerMask& v, const nlohmann::json& j, LoadContext&) {
    if (j.is_number_integer()) {
      v.value = uint32_t(detail::Integer(j, -2147483648LL, 0xffffffffLL, "a 32-bit layer mask"));
      return;
    }
    if (!j.is_array()) detail::Expect("a layer mask or a list of layers", j);
    v.value = 0;
    for (auto& e : j) {
      v.value |= 1u << detail::Integer(e, 0, 31, "a layer 0-31");
    }
  }
  static nlohmann::json Write(const LayerMask& v) { return v.value; }
  static constexpr bool kRefs = false;
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static std::string Kind() { return "enum"; }
  static void Read(E& v, const nlohmann::json& j, LoadContext&) {
    if (!j.is_number_integer()) detail::Expect("an integer", j);
    v = E(j.get<int>());
  }
  static nlohmann::json Write(const E& v) { return int(v); }
  static constexpr bool kRefs = false;
};

template <class T>
struct FieldCodec<Ref<T>> {
  static std::string Kind();
  static void Read(Ref<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    SceneObject* obj = ctx.ResolveObject(j);
    if (!obj) { v.Reset(); return; }
    if constexpr (std::is_same_v<T, SceneObject>) v = obj;
    else if constexpr (std::is_same_v<T, Transform>) v = &obj->transform();
    else {
      T* c = obj->GetComponent<T>();
      if (!c) throw FieldError("dangling reference: " + obj->Path() + " has no " + TypeOf<T>().name);
      v = c;
    }
  }
  static nlohmann::json Write(const Ref<T>& v) {
    T* p = v.Get();
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return p->Path();
    else return p->object().Path();
  }
  static constexpr bool kRefs = true;
  static void Remap(Ref<T>& v, const RemapTable& map) {
    if (T* p = v.Get())
      if (Trackable* copy = map.Find(p)) v = static_cast<T*>(copy);
  }
};

template <class T>
struct FieldCodec<std::vector<T>, std::enable_if_t<!std::is_same_v<T, bool>>> {
  static std::string Kind() { return "list<" + FieldCodec<T>::Kind() + ">"; }
  static void Read(std::vector<T>& v, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_array()) detail::Expect("a list", j);
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<T>::Read(v[i], j[i], ctx);
      } catch (const FieldError& e) {
        throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static nlohmann::json Write(const std::vector<T>& v) {
    nlohmann::json out = nlohmann::json::array();
    for (auto& e : v) out.push_back(FieldCodec<T>::Write(e));
    return out;
  }
  static constexpr bool kRefs = FieldCodec<T>::kRefs;
  static void Remap(std::vector<T>& v, const RemapTable& map) {
    if constexpr (FieldCodec<T>::kRefs)
      for (auto& e : v) FieldCodec<T>::Remap(e, map);
  }
};

// Records: plain structs that describe their fields like components do.
template <class R> TypeInfo& RecordType();
void ReadRecord(const TypeInfo& type, void* record, const nlohmann::json& j, LoadContext& ctx);
nlohmann::json WriteRecord(const TypeInfo& type, const void* record);
void RemapRecord(const TypeInfo& type, void* record, const RemapTable& map);

template <class R>
struct FieldCodec<R, std::enable_if_t<detail::IsRecord<R>::value>> {
  static std::string Kind() { return "record<" + RecordType<R>().name + ">"; }
  static void Read(R& v, const nlohmann::json& j, LoadContext& ctx) { ReadRecord(RecordType<R>(), &v, j, ctx); }
  static nlohmann::json Write(const R& v) { return WriteRecord(RecordType<R>(), &v); }
  static constexpr bool kRefs = true;  // checked per field at run time
  static void Remap(R& v, const RemapTable& map) { RemapRecord(RecordType<R>(), &v, map); }
};

}  // namespace tl

namespace tl {
template <class T>
std::string FieldCodec<Ref<T>>::Kind() {
  return "ref<" + ReadableTypeName(typeid(T)) + ">";
}
}  // namespace tl
