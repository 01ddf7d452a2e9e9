/*
 * Converts values described by a FieldType to and from JSON by switching on the type's shape.
 * Lists and records call back into ReadValue and WriteValue for their parts, so nesting follows
 * the types. Readers write straight into the target and report a wrong value by throwing
 * FieldError. Each list or record it passes through on the way out puts its index or key in front,
 * so a message ends up as "points: [2]: expected [x, y], got 5". References are looked up through
 * the LoadContext.
 */
#include "engine/io/FieldCodec.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/io/JsonQuote.h"

namespace tl {

using nlohmann::json;

namespace detail {

// Does not return, so callers go on to use the value right after their check without an else.
void Expect(const char* what, const json& j) {
  throw FieldError(std::string("expected ") + what + ", got " + JsonQuote(j));
}

int64_t Integer(const json& j, int64_t lo, int64_t hi, const char* what) {
  if (!j.is_number_integer()) Expect(what, j);
  // An unsigned value above the signed maximum would come out of the signed read below as a
  // different number, one that might pass the range check.
  if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) Expect(what, j);
  int64_t x = j.get<int64_t>();
  if (x < lo || x > hi) Expect(what, j);
  return x;
}

}  // namespace detail

namespace {

// Whole numbers count as well, so both 1 and 1.0 are accepted.
float Float(const json& j) {
  if (!j.is_number()) detail::Expect("a number", j);
  return j.get<float>();
}

// The caller passes the first of maxCount consecutive floats, such as &v.x. The length is checked
// before anything is written, but a wrong element leaves the earlier ones already stored.
void ReadFloats(float* out, int maxCount, const json& j, int minCount, const char* what) {
  if (!j.is_array() || int(j.size()) < minCount || int(j.size()) > maxCount) detail::Expect(what, j);
  for (size_t i = 0; i < j.size(); ++i) out[i] = Float(j[i]);
}

std::string EnumChoices(const FieldType& type) {
  std::string out;
  for (size_t i = 0; i < type.enumNames.size(); ++i) {
    // Three names come out as "A", "B" or "C"; two as "A" or "B".
    if (i) out += i + 1 == type.enumNames.size() ? " or " : ", ";
    out += "\"" + std::string(type.enumNames[i]) + "\"";
  }
  return out;
}

// The position of the name in enumNames is what setEnum receives, and WriteEnum uses getEnum's
// result as the same index, so the two must agree on the order. The match is exact, including
// case.
void ReadEnum(const FieldType& type, void* value, const json& j) {
  std::string what = "one of " + EnumChoices(type);
  if (!j.is_string()) detail::Expect(what.c_str(), j);
  const std::string& name = j.get_ref<const std::string&>();
  for (size_t i = 0; i < type.enumNames.size(); ++i)
    if (type.enumNames[i] == name) {
      type.setEnum(value, int(i));
      return;
    }
  detail::Expect(what.c_str(), j);
}

json WriteEnum(const FieldType& type, const void* value) {
  int v = type.getEnum(value);
  if (v >= 0 && size_t(v) < type.enumNames.size()) return std::string(type.enumNames[size_t(v)]);
  return v;  // a value outside the declared names (set from code): shown as its number
}

// A JSON null clears the reference. An object that lacks the wanted target is an error, not a null
// reference, so a misplaced path shows up at load time.
void ReadRef(const FieldType& type, void* value, const json& j, LoadContext& ctx) {
  SceneObject* obj = ctx.ResolveObject(j);
  if (!obj) {
    type.refSet(value, nullptr);
    return;
  }
  Trackable* target = type.refPick(*obj);
  if (!target) throw FieldError("dangling reference: " + obj->Path() + " has no " + type.refTargetName());
  type.refSet(value, target);
}

void ReadList(const FieldType& type, void* value, const json& j, LoadContext& ctx) {
  if (!j.is_array()) detail::Expect("a list", j);
  // Sized once up front, so that every index below has an element to read into. An empty list
  // leaves size zero, and a failure part way leaves the list at its new size.
  type.listResize(value, j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      ReadValue(*type.element, type.listAt(value, i), j[i], ctx);
    } catch (const FieldError& e) {
      throw FieldError("[" + std::to_string(i) + "]: " + e.what());
    }
  }
}

}  // namespace

// The casts are unchecked: value must point at the very C++ type that the shape stands for.
void ReadValue(const FieldType& type, void* value, const json& j, LoadContext& ctx) {
  using S = FieldType::Shape;
  switch (type.shape) {
    case S::Bool:
      if (!j.is_boolean()) detail::Expect("true or false", j);
      *static_cast<bool*>(value) = j.get<bool>();
      return;
    case S::Int:
      *static_cast<int*>(value) =
          int(detail::Integer(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                              j.is_number_integer() ? "a 32-bit integer" : "an integer"));
      return;
    case S::Int64:
      *static_cast<int64_t*>(value) =
          detail::Integer(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), "an integer");
      return;
    case S::Float: *static_cast<float*>(value) = Float(j); return;
    case S::String:
      if (!j.is_string()) detail::Expect("a string", j);
      *static_cast<std::string*>(value) = j.get<std::string>();
      return;
    case S::Vec2: ReadFloats(&static_cast<Vec2*>(value)->x, 2, j, 2, "[x, y]"); return;
    case S::Vec3: ReadFloats(&static_cast<Vec3*>(value)->x, 3, j, 3, "[x, y, z]"); return;
    case S::Vec4: ReadFloats(&static_cast<Vec4*>(value)->x, 4, j, 4, "[x, y, z, w]"); return;
    case S::Quat: {
      Vec3 e{0.f};
      ReadFloats(&e.x, 3, j, 3, "Euler angles [x, y, z] in degrees");
      *static_cast<Quat*>(value) = math::Euler(e);
      return;
    }
    case S::Color: *static_cast<Color*>(value) = ParseColor(j); return;
    case S::LayerMask: {
      auto& mask = *static_cast<LayerMask*>(value);
      if (j.is_number_integer()) {
        // The range spans signed and unsigned 32-bit spellings of a mask, so -1 and 4294967295
        // both give all bits set.
        mask.value = uint32_t(detail::Integer(j, -2147483648LL, 0xffffffffLL, "a 32-bit layer mask"));
        return;
      }
      if (!j.is_array()) detail::Expect("a layer mask or a list of layers", j);
      mask.value = 0;
      // [0, 3] gives 1 | 8 = 9. An empty list gives 0 and a repeated layer changes nothing. The 0
      // to 31 limit keeps the shift within the 32 bits.
      for (auto& e : j) mask.value |= 1u << detail::Integer(e, 0, 31, "a layer 0-31");
      return;
    }
    case S::Enum: ReadEnum(type, value, j); return;
    case S::Ref: ReadRef(type, value, j, ctx); return;
    case S::List: ReadList(type, value, j, ctx); return;
    case S::Record: ReadRecord(type.record(), value, j, ctx); return;
    case S::Custom: type.customRead(value, j, ctx); return;
  }
}

json WriteValue(const FieldType& type, const void* value) {
  using S = FieldType::Shape;
  switch (type.shape) {
    case S::Bool: return *static_cast<const bool*>(value);
    case S::Int: return *static_cast<const int*>(value);
    case S::Int64: return *static_cast<const int64_t*>(value);
    case S::Float: {
      float v = *static_cast<const float*>(value);
      // JSON has no way to write infinity or NaN, so these become null.
      return std::isfinite(v) ? json(v) : json();
    }
    case S::String: return *static_cast<const std::string*>(value);
    case S::Vec2: { auto& v = *static_cast<const Vec2*>(value); return {v.x, v.y}; }
    case S::Vec3: { auto& v = *static_cast<const Vec3*>(value); return {v.x, v.y, v.z}; }
    case S::Vec4: { auto& v = *static_cast<const Vec4*>(value); return {v.x, v.y, v.z, v.w}; }
    case S::Quat: {
      Vec3 e = math::EulerAngles(*static_cast<const Quat*>(value));
      return {e.x, e.y, e.z};
    }
    case S::Color: { auto& c = *static_cast<const Color*>(value); return {c.r, c.g, c.b, c.a}; }
    case S::LayerMask: return static_cast<const LayerMask*>(value)->value;
    case S::Enum: return WriteEnum(type, value);
    case S::Ref: {
      Trackable* target = type.refGet(value);
      return target ? json(type.refPath(*target)) : json();
    }
    case S::List: {
      json out = json::array();
      // listAt takes a non-const pointer; the elements are only read here.
      void* list = const_cast<void*>(value);
      for (size_t i = 0, n = type.listSize(value); i < n; ++i) out.push_back(WriteValue(*type.element, type.listAt(list, i)));
      return out;
    }
    case S::Record: return WriteRecord(type.record(), value);
    case S::Custom: return type.customWrite(value);
  }
  return {};
}

Color ParseColor(const json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      // The digits were checked above, so stoi cannot throw. "#ff8000" gives 1, 128 / 255 = 0.502
      // and 0, with alpha 1 as there is no fourth pair.
      auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.f; };
      return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.f};
    }
    detail::Expect("a colour \"#rrggbb\" or [r, g, b, a]", j);
  }
  Color c;
  // Components given as a list are taken as they are, with no clamping to 0..1.
  if (!j.is_array() || j.size() < 3 || j.size() > 4) detail::Expect("a colour [r, g, b(, a)]", j);
  c.r = Float(j[0]);
  c.g = Float(j[1]);
  c.b = Float(j[2]);
  c.a = j.size() == 4 ? Float(j[3]) : 1.f;
  return c;
}

// Walks the keys that are present, so a field left out of the JSON keeps the value it already had.
// Fields read before a failing one stay written.
void ReadRecord(const TypeInfo& type, void* record, const json& j, LoadContext& ctx) {
  if (!j.is_object()) detail::Expect(("a " + type.name + " record").c_str(), j);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = type.Field(it.key());
    if (!f) throw FieldError("unknown field \"" + it.key() + "\" of " + type.name);
    // The older name works alone. With both present, the result would depend on which key was read
    // last.
    if (!f->alias.empty() && it.key() == f->alias && j.contains(f->name))
      throw FieldError("\"" + f->name + "\" and its older name \"" + f->alias + "\" are both given; keep one");
    if (f->state) throw FieldError(it.key() + ": run-time state of " + type.name + ", set by the game, not by a scene file");
    try {
      ReadField(*f, record, it.value(), ctx);
    } catch (const FieldError& e) {
      throw FieldError(it.key() + ": " + e.what());
    }
  }
}

// Writes under the current name, not the alias, and includes run-time state fields, which
// ReadRecord refuses.
json WriteRecord(const TypeInfo& type, const void* record) {
  json out = json::object();
  for (auto& f : type.fields) out[f.name] = WriteField(f, record);
  return out;
}

}  // namespace tl
