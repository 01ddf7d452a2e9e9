// Builds a scene from a scene file (docs/SCENE_FORMAT.md), in one go or a little at a time.
// Two passes: every object and component is created with the scene's lifecycle held, then every
// field is read (so references may point forwards), then each component checks its own data
// (Component::ValidateAuthoring), and only then does the scene wake: every Awake sees every object
// with its fields set. Bad data throws LoadError naming the file, the object path and the field;
// the objects made so far are destroyed before they ever wake.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/AssetRoot.h"
#include "engine/io/IssueList.h"
#include "engine/io/LoadContext.h"
#include "engine/io/ScenePlan.h"

namespace tl {

class Scene;
class Component;

class SceneLoader : private LoadContext {
 public:
  // Prefabs (and scenes named by asset path) are found under assetsRoot.
  explicit SceneLoader(std::filesystem::path assetsRoot);
  ~SceneLoader() override;

  // How many problems to gather before giving up, so that one run shows an author several.
  int maxErrors = 10;

  // A scene file anywhere on disk (the command line's --scene); messages name it as given.
  void LoadSceneFile(const std::filesystem::path& file, Scene& scene);
  // A scene under the assets root, "scenes/Game.json"; a path that leaves the folder is refused.
  void LoadSceneAsset(std::string_view assetPath, Scene& scene);

  // Step by step, for loads in the background: Begin, then Step until it returns true (each call
  // does about `budget` objects' or fields' worth of work), then Activate to wake the scene.
  // Once built, the scene's components have said which copies they will spawn
  // (Component::PlanAhead); Activate makes those not made yet before it wakes the scene.
  // Step throws LoadError and leaves nothing of the load in the scene.
  void BeginFile(const std::filesystem::path& file, Scene& scene);
  void BeginAsset(std::string_view assetPath, Scene& scene);
  bool Step(int budget);
  // 0 before anything is read, 1 once built; in between, the share of the work done.
  float progress() const;
  bool built() const { return stage_ == Stage::Built; }
  void Activate();
  // Drops a load that has not been activated: what it made is destroyed unwoken.
  void Abandon();

 private:
  enum class Stage { Idle, Plan, Create, Fields, Validate, Built, Active, Failed };
  void Begin(Scene& scene);
  void RunPlan();
  void ReadSettings();
  void CreateNext();
  void ReadNext();
  void ValidateNext();
  void Advance();
  void ReleasePlan();
  SceneObject* ResolveObject(const nlohmann::json& ref) override;
  const std::string& FileName(int file) const { return plan_.files[size_t(file)]->name; }

  AssetRoot assets_;
  Scene* scene_ = nullptr;
  Stage stage_ = Stage::Idle;
  std::filesystem::path file_;
  std::string fileName_;
  std::string refused_;  // why an asset path was refused, reported by the first Step
  IssueList issues_;
  ScenePlan plan_;
  std::vector<SceneObject*> created_;
  std::vector<std::vector<Component*>> components_;  // per planned object
  size_t next_ = 0;          // the next object, write or component of the current stage
  size_t nextComponent_ = 0;
  int done_ = 0, total_ = 0;
  int scope_ = 0;  // where the field being read resolves its references
};

}  // namespace tl
