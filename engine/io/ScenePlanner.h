// Reads a scene file and every prefab it uses into a ScenePlan: instances expanded, ids scoped
// ("s1/head"), instance overrides applied in order, prefab loops caught. Nothing is created in a
// scene yet, so every structural problem is found before the first object exists.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/io/AssetRoot.h"
#include "engine/io/IssueList.h"
#include "engine/io/ScenePlan.h"

namespace tl {

class ScenePlanner {
 public:
  // Children and prefab instances together nest at most this deep; planning recurses per level.
  static constexpr int kMaxObjectDepth = 64;

  ScenePlanner(const AssetRoot& assets, IssueList& issues) : assets_(assets), issues_(issues) {}

  // Throws LoadError when the file cannot be read or anything in it is wrong.
  ScenePlan Plan(const std::filesystem::path& file, const std::string& displayName);

 private:
  int PlanObject(const nlohmann::json& entry, int parent, int scope, const std::string* nameOverride,
                 const std::string& label);
  int PlanInstance(const nlohmann::json& entry, int parent, int scope, const std::string* nameOverride,
                   const std::string& label);
  void PlanComponent(int object, const nlohmann::json& entry, int scope, size_t index);
  void PlanOverrides(const nlohmann::json& overrides, int root, int outer, int inner);
  int LoadPrefab(const std::string& normalized, int scope, const std::string& where);
  void Register(int scope, const std::string& id, int object);
  int NewObject(int parent, std::string name);
  std::string LabelPath(int parent, const std::string& label) const;
  void Fail(int file, std::string path, std::string field, std::string message);
  int FileOf(int scope) const { return plan_.scopes[size_t(scope)].file; }
  const std::string& FileName(int file) const { return plan_.files[size_t(file)]->name; }

  const AssetRoot& assets_;
  IssueList& issues_;
  ScenePlan plan_;
  std::map<std::string, int> prefabFiles_;  // normalized asset path -> index in plan_.files
  std::vector<std::string> prefabStack_;    // prefabs being expanded, outermost first
  int depth_ = 0;                           // objects being planned, outermost first
};

}  // namespace tl
