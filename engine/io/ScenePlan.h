// A scene file with every prefab instance expanded: the flat list of objects to create (parents
// before children), their components, and the field values to read into them once every object
// exists. ScenePlanner makes it from the files; SceneLoader turns it into scene objects.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeInfo.h"
#include "engine/io/JsonFile.h"
#include "engine/math/Math.h"

namespace tl {

struct PlannedComponent {
  const TypeInfo* type = nullptr;
  int file = 0;  // where it was declared
  bool enabled = true;
};

struct PlannedObject {
  int parent = -1;
  std::vector<int> children;
  std::string id;  // the id the scene file knows it by; empty when it has none there
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vec3 position{0.f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.f};
  std::vector<PlannedComponent> components;
};

// One value for one field, in the order they apply: a prefab's own values first, then the
// overrides of each instance around it, so that the outermost file has the last word.
struct FieldWrite {
  int object = 0;
  int component = 0;  // index into PlannedObject::components
  const FieldInfo* field = nullptr;
  const nlohmann::json* value = nullptr;  // points into one of ScenePlan::files
  int scope = 0;  // where references in the value are resolved: the file that wrote it
  int file = 0;
};

// The objects one file can name: a scene, or one instance of a prefab. "#id" looks in ids; a path
// starts at the scene's top objects, or below the instance root for a prefab, and only walks the
// objects that file made (begin..end), not children added to the instance from outside.
struct PlanScope {
  int file = 0;
  int root = -1;  // the instance root; -1 for the scene itself
  int begin = 0, end = 0;
  std::unordered_map<std::string, int> ids;
};

struct ScenePlan {
  std::string name;
  const nlohmann::json* settings = nullptr;
  std::vector<std::unique_ptr<JsonFile>> files;  // [0] is the scene file
  std::vector<PlannedObject> objects;
  std::vector<int> roots;
  std::vector<FieldWrite> writes;
  std::vector<PlanScope> scopes;  // [0] is the scene file's

  // Adds an object under parent (-1 for a top object); names change only through Rename, so
  // that a path is found by name in logarithmic time however many siblings there are.
  int AddObject(int parent, std::string name);
  void Rename(int object, std::string name);

  // "Tank/Turret/Gun", from the names as planned so far.
  std::string PathOf(int object) const;
  int ComponentCount() const;

  // The object a reference names in `scope`: "#id" or "a/b/c". -1 and the reason in *error
  // when there is none, or when a path is ambiguous (two siblings with the same name).
  int FindRef(int scope, std::string_view ref, std::string* error) const;
  int FindPath(int scope, std::string_view path, std::string* error) const;

 private:
  // (parent, name) -> the objects of that name under that parent, in planning order.
  std::map<std::pair<int, std::string>, std::set<int>, std::less<>> byName_;
};

}  // namespace tl
