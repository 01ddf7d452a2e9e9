// One `--watch` expression: names a value in the scene (a component's authored field, or an
// object's active flag, position, rotation or tag) that the harness reads into its report.
//   Type.field                      the field of the first component of that type in the scene
//   path/to/object:Type.field       the field of that object's component
//   path/to/object.active           also .position, .rotation (world, Euler degrees) and .tag
//   #Type                           in place of a path: the object carrying the first such component
// Values read as the scene files write them (vectors as arrays, references as object paths) and
// as null when the object, component or field is not there.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

class Scene;
class SceneObject;
class Component;

class WatchExpression {
 public:
  // Null and a reason in *error when the text is none of the forms above.
  static std::optional<WatchExpression> Parse(std::string_view text, std::string* error = nullptr);

  nlohmann::json Evaluate(Scene& scene) const;
  const std::string& text() const { return text_; }

  // The first component whose type is named typeName: on an active object if there is one,
  // else on any object. The harness's `call` finds its target the same way.
  static Component* FirstOfType(const Scene& scene, std::string_view typeName);

 private:
  enum class Kind {
    Field,           // [object:]Type.field
    Property,        // object.property, where object is a path or #Type
    FieldOrProperty  // name.property: a component type's field if there is one, else an object's
  };
  SceneObject* FindObject(const Scene& scene) const;
  nlohmann::json ReadField(const Scene& scene) const;
  nlohmann::json ReadProperty(const Scene& scene) const;

  std::string text_;
  Kind kind_ = Kind::Field;
  std::string object_;  // a path, "#Type", or empty for the first component of type_ in the scene
  std::string type_;    // the component type of a field
  std::string member_;  // the field or property name
};

}  // namespace tl
