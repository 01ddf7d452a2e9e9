// How the value of one kind of field is laid out, at run time: the loader, the watch expressions,
// the debug overlay and the copy of spawned objects read a field through this one description,
// so that no behaviour's header needs the JSON library. FieldTypeOf<M>() (engine/core/TypeBuilder.h)
// makes the description of a member type once; the JSON form of each shape is in
// engine/io/FieldCodec.cpp.
#pragma once
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>

namespace tl {

class LoadContext;
class SceneObject;
class Trackable;
struct RemapTable;
struct TypeInfo;

struct FieldType {
  enum class Shape { Bool, Int, Int64, Float, String, Vec2, Vec3, Vec4, Quat, Color, LayerMask, Enum, Ref, List, Record, Custom };
  Shape shape = Shape::Bool;
  std::string kind;      // "bool", "int", "float", "vec3", "ref<Transform>", "list<float>", "enum<Axis>", ...
  bool hasRefs = false;  // a value of this type may hold references that follow a copied tree

  // Enum: names by value, and the value as an int.
  std::span<const std::string_view> enumNames;
  int (*getEnum)(const void* value) = nullptr;
  void (*setEnum)(void* value, int v) = nullptr;

  // Ref: the target on an object (the object itself, its transform or a component; null when
  // the object has none), and the reference's pointer.
  std::string (*refTargetName)() = nullptr;  // the target type's registered name
  Trackable* (*refPick)(SceneObject& object) = nullptr;
  Trackable* (*refGet)(const void* value) = nullptr;
  void (*refSet)(void* value, Trackable* target) = nullptr;
  std::string (*refPath)(const Trackable& target) = nullptr;  // the object path a reference writes

  // List: the element type, and the vector's size and elements.
  const FieldType* element = nullptr;
  size_t (*listSize)(const void* value) = nullptr;
  void (*listResize)(void* value, size_t n) = nullptr;
  void* (*listAt)(void* value, size_t i) = nullptr;

  // Record: a struct that describes its own fields.
  const TypeInfo& (*record)() = nullptr;

  // Custom: a type with its own JSON form, read and written by functions of its own source file.
  void (*customRead)(void* value, const nlohmann::json& j, LoadContext& ctx) = nullptr;
  nlohmann::json (*customWrite)(const void* value) = nullptr;
};

// References inside a value follow a copied tree: old target -> copy.
void RemapValue(const FieldType& type, void* value, const RemapTable& map);

}  // namespace tl
