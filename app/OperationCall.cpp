/*
 * Runs one named operation on a component of the scene. The target is split at its first dot, and
 * each failed check returns its own message before anything is called.
 */
#include "app/OperationCall.h"

#include "app/WatchExpression.h"
#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"

namespace tl {

std::string CallOperation(Scene& scene, std::string_view target, std::optional<int> argument) {
  std::string what = "call " + std::string(target) + ": ";
  size_t dot = target.find('.');
  // Neither half may be empty: "Tank." has its dot at 4 and size 5, so it is refused.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size()) return what + "expected Type.Operation";
  std::string_view typeName = target.substr(0, dot), opName = target.substr(dot + 1);
  Component* c = WatchExpression::FirstOfType(scene, typeName);
  if (!c) {
    // Tells a misspelt type from one that is merely absent from this scene.
    if (!TypeRegistry::Global().Find(typeName)) return what + "no component type is named " + std::string(typeName);
    return what + "the scene has no " + std::string(typeName);
  }
  const OpInfo* op = c->Type().Op(opName);
  if (!op) return what + std::string(typeName) + " has no operation " + std::string(opName);
  if (op->takesInt && !argument) return what + "the operation takes an integer argument";
  if (!op->takesInt && argument) return what + "the operation takes no argument";
  op->call(*c, argument.value_or(0));
  return {};
}

}  // namespace tl
