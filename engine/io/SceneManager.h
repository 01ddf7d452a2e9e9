// Which scene is running, and switching to another: by build index (assets/scenes/manifest.json),
// by asset path, or from any file; at once or built in the background while the current scene
// keeps running. App-lifetime; behaviours reach it as scene().engine().scenes.
//
// Every request is performed by ApplyPending, which the app calls between frames, so a behaviour
// may ask for a scene in the middle of a frame (its own scene goes on to the end of that frame).
// A newer request replaces one not yet performed. Bad scene data makes ApplyPending throw
// LoadError and keeps the current scene; the app reports the message and exits non-zero.
//
// The devices' assets made ahead of need (textures, synthesised sounds: AssetPreparation) are
// made a piece a frame while a scene loads in the background, and count in its progress: the
// load is built only when they are all made. With no background load running they are all made
// at the next ApplyPending, so a scene loaded at once finds them ready after its first frame.
// The copies a scene's components will spawn (Scene::PlanCopies) are made the same way, one a
// frame once the background load is built, and count in its progress too; a scene loaded at
// once makes them all before it wakes.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AssetPreparation.h"
#include "engine/core/Engine.h"
#include "engine/io/AssetRoot.h"
#include "engine/io/AsyncLoad.h"
#include "engine/io/SceneManifest.h"

namespace tl {

class Scene;
class SceneLoader;

class SceneManager {
 public:
  using SceneFactory = std::function<std::unique_ptr<Scene>(Engine, uint64_t seed)>;

  explicit SceneManager(std::filesystem::path assetsRoot, Engine engine = {}, uint64_t seed = 1);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // The services each new scene gets; their `scenes` is always this manager.
  void SetEngine(Engine engine);
  const Engine& engine() const { return engine_; }
  // Makes the empty scene a file is loaded into (MakeScene adds every engine service).
  // Without one, a plain Scene.
  void SetSceneFactory(SceneFactory factory) { factory_ = std::move(factory); }
  // The nth scene made (counting from 0) gets seed + n: the first scene of a run has the run's
  // seed, a reloaded level plays out differently, and two runs with one seed are the same.
  void SetSeed(uint64_t seed) { seed_ = seed; }
  uint64_t seed() const { return seed_; }

  // What the devices prepare ahead of need (null entries are skipped); not owned, and must
  // outlive the manager or be replaced before they go.
  void SetPreparations(std::vector<AssetPreparation*> preparations) { preparations_ = std::move(preparations); }
  int PreparationPiecesLeft() const;

  int asyncBudget = 32;  // objects' or fields' worth of loading work per frame in the background
  int maxErrors = 10;    // problems gathered before a load gives up

  const AssetRoot& assets() const { return assets_; }
  // Read on first use; throws LoadError.
  const SceneManifest& Manifest();

  // --- requests, performed by ApplyPending ---
  void LoadScene(int buildIndex);
  void LoadScene(const std::string& assetPath);
  // A file anywhere on disk (the command line's --scene). It keeps its build index when it is a
  // scene of the manifest, else -1.
  void LoadSceneFile(const std::filesystem::path& file);
  // The current scene again, fresh from the file it came from (however that was named).
  void ReloadScene();
  // The handle is owned by the manager and stays valid for its whole life (a few bytes each).
  AsyncLoad* LoadSceneAsync(int buildIndex);
  AsyncLoad* LoadSceneAsync(const std::string& assetPath);

  bool HasPending() const { return request_.has_value() || job_ != nullptr; }
  // Between frames only (never from inside Scene::Frame): performs the latest request, or moves a
  // background load on by asyncBudget and switches once it is built and allowed to.
  void ApplyPending();
  // One frame of the current scene, then ApplyPending: the order the app's loop follows.
  void RunFrame(float deltaTime);

  Scene* Current() const { return current_.get(); }
  // -1 when there is no scene, or it came from a file outside the manifest.
  int CurrentBuildIndex() const;
  // Called after every switch, once the new scene is awake.
  std::function<void(Scene&)> onSceneLoaded;

 private:
  struct Request {
    enum class Kind { Index, Asset, File } kind = Kind::Index;
    int buildIndex = -1;
    std::string assetPath;
    std::filesystem::path file;
    AsyncLoad* handle = nullptr;  // set for a background load
  };
  struct Job;
  void Ask(Request r);
  void Start(Request r);
  void ApplyRequestsAndLoads();
  // After a switch: hands the memory the load and the old scene freed back to the system.
  static void ReturnFreedMemory();
  void StepJob();
  void PrepareNextPiece();
  void Cancel(AsyncLoad* handle);
  std::unique_ptr<Scene> NewScene();
  std::unique_ptr<SceneLoader> NewLoader() const;
  void Switch(std::unique_ptr<Scene> next, int buildIndex, SceneLoader& loader, const Request& source);
  int BuildIndexOfFile(const std::filesystem::path& file);
  AsyncLoad* NewHandle();

  AssetRoot assets_;
  Engine engine_;
  SceneFactory factory_;
  uint64_t seed_ = 1;
  uint64_t made_ = 0;
  std::optional<SceneManifest> manifest_;
  std::unique_ptr<Scene> current_;
  std::optional<Request> request_;
  std::optional<Request> currentSource_;  // how the current scene was asked for
  std::unique_ptr<Job> job_;
  std::vector<std::unique_ptr<AsyncLoad>> handles_;
  std::vector<AssetPreparation*> preparations_;
};

}  // namespace tl
