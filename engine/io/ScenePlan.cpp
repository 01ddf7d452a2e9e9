/*
 * Keeps the planned objects in a flat vector, linked by index, and finds them again by id or by
 * path. AddObject and Rename keep byName_ in step with the names in the objects, and FindPath
 * takes its matches from that index. FindRef chooses between the two kinds of reference, and a
 * search stays within the one PlanScope it is given.
 */
#include "engine/io/ScenePlan.h"

#include <iterator>

#include "engine/io/NearestName.h"

namespace tl {

// Walks up to the top object, putting each name in front: for a Gun under Tank/Turret it goes Gun,
// Turret/Gun, Tank/Turret/Gun.
std::string ScenePlan::PathOf(int object) const {
  std::string p;
  for (int i = object; i >= 0; i = objects[size_t(i)].parent)
    p = p.empty() ? objects[size_t(i)].name : objects[size_t(i)].name + "/" + p;
  return p;
}

int ScenePlan::AddObject(int parent, std::string name) {
  int index = int(objects.size());
  // Growing the vector can move the objects, so callers must hold indices, not references, across
  // this call.
  objects.emplace_back();
  PlannedObject& o = objects.back();
  o.parent = parent;
  o.name = std::move(name);
  byName_[{parent, o.name}].insert(index);
  if (parent >= 0) objects[size_t(parent)].children.push_back(index);
  else roots.push_back(index);
  return index;
}

// Children need no update, as their keys in byName_ hold the parent's index and not its name.
void ScenePlan::Rename(int object, std::string name) {
  PlannedObject& o = objects[size_t(object)];
  if (o.name == name) return;
  auto it = byName_.find(std::pair<int, std::string>(o.parent, o.name));
  if (it != byName_.end()) {
    it->second.erase(object);
    if (it->second.empty()) byName_.erase(it);
  }
  o.name = std::move(name);
  byName_[{o.parent, o.name}].insert(object);
}

int ScenePlan::ComponentCount() const {
  int n = 0;
  for (auto& o : objects) n += int(o.components.size());
  return n;
}

// An id is looked up whole: "#s1/head" asks for the key "s1/head" and walks no path. An empty
// reference goes to FindPath, which reports it.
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
  int parent = s.root;  // -1: the scene's top objects
  size_t at = 0;
  if (path.empty()) {
    if (error) *error = "an empty path";
    return -1;
  }
  // The <= gives a trailing slash its turn: for "a/" the second round starts at 2, the path's
  // size, finds an empty name and fails.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view name = path.substr(at, slash - at);
    at = slash + 1;
    if (name.empty()) {
      if (error) *error = "\"" + std::string(path) + "\" has an empty name in it";
      return -1;
    }
    // A prefab instance's own objects are numbered begin..end, so the scope's matches are a range.
    int match = -1, count = 0;
    auto named = byName_.find(std::pair<int, std::string>(parent, std::string(name)));
    if (named != byName_.end()) {
      const std::set<int>& same = named->second;
      // The set is sorted by index, so two lower_bound calls cut out the scope's part: of {2, 6,
      // 9} a scope 5..8 leaves only 6.
      auto first = s.root < 0 ? same.begin() : same.lower_bound(s.begin);
      auto last = s.root < 0 ? same.end() : same.lower_bound(s.end);
      if (first != last) {
        match = *first;
        count = std::next(first) == last ? 1 : 2;
        if (count > 1 && error) count = int(std::distance(first, last));  // only a message counts them all
      }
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
    parent = match;
    level = &objects[size_t(match)].children;
    under = "\"" + std::string(path.substr(0, slash)) + "\"";
  }
  return found;
}

}  // namespace tl
