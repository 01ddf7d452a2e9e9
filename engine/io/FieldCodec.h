// How each kind of field reads from and writes to JSON, behind this header and its source file
// (behaviours include engine/core/TypeBuilder.h and never the JSON library). Authoring forms:
//   bool, int, float, string        as JSON
//   Vec2 / Vec3 / Vec4              [x, y(, z(, w))]
//   Quat                            Euler angles in degrees [x, y, z] (applied z, x, y)
//   Color                           [r, g, b(, a)] in 0..1, or "#rrggbb" / "#rrggbbaa"
//   LayerMask                       an integer bit mask or a list of layer numbers
//   Ref<T>                          null, "#id" or "path/to/object"; T must be on that object
//   std::vector<T>                  a list of T
//   enums                           their name, as declared in EnumNames<E> ("Box", "Radial360")
//   records (a struct with a static Describe(TypeBuilder<R>&))   an object of its fields
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/FieldType.h"
#include "engine/core/LayerMask.h"
#include "engine/core/TypeInfo.h"
#include "engine/io/LoadContext.h"
#include "engine/math/Math.h"

namespace tl {

// Reads j into the value at `value` (a member of the field's type); throws FieldError.
void ReadValue(const FieldType& type, void* value, const nlohmann::json& j, LoadContext& ctx);
nlohmann::json WriteValue(const FieldType& type, const void* value);

// A field of an object: owner is the component (or record) the field belongs to.
inline void ReadField(const FieldInfo& f, void* owner, const nlohmann::json& j, LoadContext& ctx) {
  ReadValue(*f.type, f.address(owner), j, ctx);
}
inline nlohmann::json WriteField(const FieldInfo& f, const void* owner) {
  return WriteValue(*f.type, f.address(const_cast<void*>(owner)));
}

// Records: an object of the record's fields; an unknown or run-time-state field is an error.
void ReadRecord(const TypeInfo& type, void* record, const nlohmann::json& j, LoadContext& ctx);
nlohmann::json WriteRecord(const TypeInfo& type, const void* record);

Color ParseColor(const nlohmann::json& j);  // throws FieldError

namespace detail {
[[noreturn]] void Expect(const char* what, const nlohmann::json& j);
// An integer within lo..hi, else FieldError naming what was expected. Unsigned values above the
// signed range are refused rather than wrapped.
int64_t Integer(const nlohmann::json& j, int64_t lo, int64_t hi, const char* what);
}  // namespace detail

}  // namespace tl
