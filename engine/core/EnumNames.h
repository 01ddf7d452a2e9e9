// The names an enum is authored by in scene files. Every enum used as a field declares them once,
// after the enum, in the order of its values (0, 1, 2, ...):
//
//   enum class Axis { X, Y, Z };
//   template <> struct EnumNames<CapsuleCollider::Axis> {
//     static constexpr std::string_view names[] = {"X", "Y", "Z"};
//   };
//
// Scene files then write "axis": "Y", never a number, so reordering or inserting a value cannot
// silently change what a scene means.
#pragma once
#include <string_view>

namespace tl {

template <class E>
struct EnumNames;  // not defined: an enum field without declared names does not compile

}  // namespace tl
