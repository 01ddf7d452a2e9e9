// What a field reader needs while a scene or prefab file is read: a way to resolve references.
// Readers throw FieldError with a message; the loader adds the file, object path and field.
#pragma once
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>

namespace tl {

class SceneObject;

struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // A reference is null, "#id" (an object's stable id in this file) or a path "root/child".
  // Returns null for a JSON null; throws FieldError when the target does not exist.
  virtual SceneObject* ResolveObject(const nlohmann::json& ref) = 0;
};

}  // namespace tl
