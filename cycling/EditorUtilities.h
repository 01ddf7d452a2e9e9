// The record copy: a record written with the scene format and read back as a new one, so that
// every authored field, nested records included, is copied and nothing is shared. Run-time state
// such as the cycle links is not authored and starts empty in the copy. A record that refers to
// engine assets re-binds them from the original through AdoptAssetsOf.
#pragma once
#include <nlohmann/json.hpp>

#include "engine/io/FieldCodec.h"

#include "engine/core/TypeBuilder.h"

namespace tl::VantrelUtilities {

// References to scene objects cannot be re-read outside a scene load: a record holding one
// reads it back as null.
class DetachedLoadContext : public LoadContext {
 public:
  SceneObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
};

class EditorUtilities {
 public:
  template <class T>
  static T DeepCopy(const T& a) {
    const TypeInfo& type = RecordType<T>();
    const std::string text = WriteRecord(type, &a).dump();
    T copy;
    DetachedLoadContext context;
    ReadRecord(type, &copy, nlohmann::json::parse(text), context);
    if constexpr (requires { copy.AdoptAssetsOf(a); }) copy.AdoptAssetsOf(a);
    return copy;
  }
};

template <class T>
T DeepCopy(const T& a) { return EditorUtilities::DeepCopy(a); }

}  // namespace tl::VantrelUtilities
