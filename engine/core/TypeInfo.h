// What the engine knows of a component type: its name, its authored fields and the operations
// that scene bindings and deferred calls may call by name. Loading, validation, spawning copies,
// the harness's watch expressions, the record copy and the debug overlay all read this one table.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FieldType.h"
#include "engine/core/LifecycleHooks.h"

namespace tl {

class Component;
class SceneObject;
class Trackable;
class LoadContext;

// Old target -> copy, filled while a tree is copied so that references inside it follow the copy.
// A flat list sorted once before the look-ups: the scene keeps one and reuses its room, so that a
// spawn looks references up without touching the heap.
struct RemapTable {
  std::vector<std::pair<const Trackable*, Trackable*>> pairs;
  void Clear() { pairs.clear(); }
  void Add(const Trackable* old, Trackable* copy) { pairs.emplace_back(old, copy); }
  void Sort();  // after the last Add, before the first Find
  Trackable* Find(const Trackable* old) const;
};

struct FieldInfo {
  std::string name;
  std::string alias;  // an older key that loads as the same field (empty: none); files never give both
  std::string kind;  // "bool", "int", "float", "string", "vec3", "ref<Transform>", "list<float>", ...
  std::function<void*(void* owner)> address;
  const FieldType* type = nullptr;  // how the value is laid out; read and written by engine/io/FieldCodec.h
  // Run-time state: set by the game itself, so it is watched (harness, debug overlay) but a scene
  // file may not set it.
  bool state = false;
};

struct OpInfo {
  std::string name;
  bool takesInt = false;
  std::function<void(Component&, int)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool registered = false;  // false for types only ever added from code (test fixtures)
  unsigned hooks = kEveryHook;  // the per-frame hooks the type overrides (LifecycleHooks.h)
  int index = -1;  // small and unique among the types made by TypeOf, which ComponentKind.h reads
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::function<Component*(SceneObject&)> addTo;  // adds a default-constructed instance

  const FieldInfo* Field(std::string_view n) const {
    for (auto& f : fields) if (f.name == n || (!f.alias.empty() && f.alias == n)) return &f;
    return nullptr;
  }
  const OpInfo* Op(std::string_view n) const {
    for (auto& o : ops) if (o.name == n) return &o;
    return nullptr;
  }
  bool HasReferences() const {
    for (auto& f : fields) if (f.type->hasRefs) return true;
    return false;
  }
};

// The one table of every component type, filled once at start-up and read-only afterwards.
class TypeRegistry {
 public:
  static TypeRegistry& Global();
  const TypeInfo* Find(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;
  void Add(TypeInfo* info);

 private:
  std::unordered_map<std::string, TypeInfo*> byName_;
};

// typeid's name, demangled and without namespaces: "tl::BoxCollider" reads "BoxCollider".
std::string ReadableTypeName(const std::type_info& t);

// 0, 1, 2, ... one per call, from any thread.
int NextTypeIndex();

// The type record of T; created on first use, named and described when T is registered.
template <class T>
TypeInfo& TypeOf() {
  static TypeInfo* info = [] {
    auto* i = new TypeInfo();  // lives for the program, like a vtable
    i->name = ReadableTypeName(typeid(T));
    i->type = typeid(T);
    i->hooks = HooksOf<T>();
    i->index = NextTypeIndex();
    return i;
  }();
  return *info;
}

}  // namespace tl
