#include "engine/io/ScenePlan.h"

#include "engine/io/NearestName.h"

namespace tl {

std::string ScenePlan::PathOf(int object) const {
  std::string p;
  for (int i = object; i >= 0; i = objects[size_t(i)].parent)
    p = p.empty() ? objects[size_t(i)].name : objects[size_t(i)].name + "/" + p;
  return p;
}

int ScenePlan::ComponentCount() const {
  int n = 0;
  for (auto& o : objects) n += int(o.components.size());
  return n;
}

int ScenePlan::FindRef(int scope, std::string_view ref, std::string* error) const {
  if (ref.empty() || ref[0] != '#') return FindPath(scope, ref, error);
  const PlanScope& s = scopes[size_t(scope)];
  std::string id(ref.substr(1));
  auto it = s.ids.find(id);
  if (it != s.ids.end()) return it->second;
  if (error) {
    std::vector<std::string> known;
    for (auto& [k, _] : s.ids) known.push_back(k);
    *error = "no object has the id \"" + id + "\"" + DidYouMean(id, known);
  }
  return -1;
}

int ScenePlan::FindPath(int scope, std::string_view path, std::string* error) const {
  const PlanScope& s = scopes[size_t(scope)];
  auto inScope = [&](int i) { return s.root < 0 || (i >= s.begin && i < s.end); };
  const std::vector<int>* level = s.root < 0 ? &roots : &objects[size_t(s.root)].children;
  std::string under = s.root < 0 ? "the scene" : "the prefab root";
  int found = -1;
  size_t at = 0;
  if (path.empty()) {
    if (error) *error = "an empty path";
    return -1;
  }
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view name = path.substr(at, slash - at);
    at = slash + 1;
    if (name.empty()) {
      if (error) *error = "\"" + std::string(path) + "\" has an empty name in it";
      return -1;
    }
    int match = -1, count = 0;
    for (int c : *level)
      if (inScope(c) && objects[size_t(c)].name == name) {
        if (match < 0) match = c;
        ++count;
      }
    if (count == 0) {
      if (error) {
        std::vector<std::string> known;
        for (int c : *level)
          if (inScope(c)) known.push_back(objects[size_t(c)].name);
        *error = "no object \"" + std::string(name) + "\" under " + under + DidYouMean(name, known);
      }
      return -1;
    }
    if (count > 1) {
      if (error)
        *error = "\"" + std::string(path) + "\" is ambiguous: " + std::to_string(count) + " objects named \"" +
                 std::string(name) + "\" under " + under + "; refer to one by its id";
      return -1;
    }
    found = match;
    level = &objects[size_t(match)].children;
    under = "\"" + std::string(path.substr(0, slash)) + "\"";
  }
  return found;
}

}  // namespace tl
