#include "engine/io/SceneManager.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"

namespace tl {

// A background load: the scene being built and the loader building it.
struct SceneManager::Job {
  Request source;
  std::unique_ptr<Scene> scene;
  std::unique_ptr<SceneLoader> loader;
  AsyncLoad* handle = nullptr;
  int buildIndex = -1;
  int piecesAtStart = 0;  // the devices' preparation left when the load began
  int copiesAtBuild = -1;  // the copies the built scene planned (Scene::PlanCopies); -1 before
};

SceneManager::SceneManager(std::filesystem::path assetsRoot, Engine engine, uint64_t seed)
    : assets_(std::move(assetsRoot)), seed_(seed) {
  SetEngine(engine);
}

SceneManager::~SceneManager() {
  job_.reset();  // a scene still being built goes before the one that is running
  current_.reset();
}

void SceneManager::SetEngine(Engine engine) {
  engine_ = engine;
  engine_.scenes = this;
}

const SceneManifest& SceneManager::Manifest() {
  if (!manifest_) manifest_ = SceneManifest::Load(assets_);
  return *manifest_;
}

int SceneManager::CurrentBuildIndex() const { return current_ ? current_->buildIndex : -1; }

// ---------------------------------------------------------------- requests

void SceneManager::Ask(Request r) {
  if (request_ && request_->handle) Cancel(request_->handle);
  request_ = std::move(r);
}

void SceneManager::LoadScene(int buildIndex) {
  Request r;
  r.kind = Request::Kind::Index;
  r.buildIndex = buildIndex;
  Ask(std::move(r));
}

void SceneManager::LoadScene(const std::string& assetPath) {
  Request r;
  r.kind = Request::Kind::Asset;
  r.assetPath = assetPath;
  Ask(std::move(r));
}

void SceneManager::LoadSceneFile(const std::filesystem::path& file) {
  Request r;
  r.kind = Request::Kind::File;
  r.file = file;
  Ask(std::move(r));
}

void SceneManager::ReloadScene() {
  if (!currentSource_) return;
  Request r = *currentSource_;
  r.handle = nullptr;
  Ask(std::move(r));
}

AsyncLoad* SceneManager::NewHandle() {
  handles_.push_back(std::make_unique<AsyncLoad>());
  return handles_.back().get();
}

AsyncLoad* SceneManager::LoadSceneAsync(int buildIndex) {
  Request r;
  r.kind = Request::Kind::Index;
  r.buildIndex = buildIndex;
  r.handle = NewHandle();
  r.handle->buildIndex_ = buildIndex;
  AsyncLoad* h = r.handle;
  Ask(std::move(r));
  return h;
}

AsyncLoad* SceneManager::LoadSceneAsync(const std::string& assetPath) {
  Request r;
  r.kind = Request::Kind::Asset;
  r.assetPath = assetPath;
  r.handle = NewHandle();
  r.handle->scenePath_ = assetPath;
  AsyncLoad* h = r.handle;
  Ask(std::move(r));
  return h;
}

void SceneManager::Cancel(AsyncLoad* handle) {
  if (!handle || handle->done_) return;
  handle->cancelled_ = true;
}

// ---------------------------------------------------------------- performing them

void SceneManager::RunFrame(float deltaTime) {
  if (current_) current_->Frame(deltaTime);
  ApplyPending();
}

void SceneManager::ApplyPending() {
  const Scene* before = current_.get();
  ApplyRequestsAndLoads();
  if (current_.get() != before) ReturnFreedMemory();
}

void SceneManager::ReturnFreedMemory() {
#ifdef __GLIBC__
  // Loading parsed whole scene and prefab files and the old scene has just gone: their freed
  // memory is scattered through the heap, where the allocator would keep it resident for good.
  malloc_trim(0);
#endif
}

void SceneManager::ApplyRequestsAndLoads() {
  if (request_) {
    Request r = std::move(*request_);
    request_.reset();
    if (job_) {
      Cancel(job_->handle);
      job_->loader->Abandon();
      job_.reset();
    }
    Start(std::move(r));
  } else if (!job_) {
    // Nothing loads in the background to spread the preparation over: finish it now, so that
    // no texture or sound is made in the middle of play.
    while (PreparationPiecesLeft() > 0) PrepareNextPiece();
  }
  if (job_) StepJob();
}

int SceneManager::PreparationPiecesLeft() const {
  int left = 0;
  for (AssetPreparation* p : preparations_)
    if (p) left += p->PiecesLeft();
  return left;
}

void SceneManager::PrepareNextPiece() {
  for (AssetPreparation* p : preparations_)
    if (p && p->PiecesLeft() > 0) {
      p->PrepareNextPiece();
      return;
    }
}

std::unique_ptr<Scene> SceneManager::NewScene() {
  uint64_t seed = seed_ + made_++;
  std::unique_ptr<Scene> s = factory_ ? factory_(engine_, seed) : std::make_unique<Scene>(engine_, seed);
  if (!s) throw LoadError(LoadIssue{"", "", "", "the scene factory made no scene"});
  return s;
}

std::unique_ptr<SceneLoader> SceneManager::NewLoader() const {
  auto loader = std::make_unique<SceneLoader>(assets_.dir());
  loader->maxErrors = maxErrors;
  return loader;
}

void SceneManager::Start(Request r) {
  int buildIndex = -1;
  std::string assetPath;
  try {
    if (r.kind == Request::Kind::Index) {
      const SceneManifest& m = Manifest();
      if (r.buildIndex < 0 || r.buildIndex >= m.Count())
        throw LoadError(LoadIssue{SceneManifest::kFile, "", "",
                                  "no scene has build index " + std::to_string(r.buildIndex) + " (the list has " +
                                      std::to_string(m.Count()) + ")"});
      buildIndex = r.buildIndex;
      assetPath = m.Path(buildIndex);
    } else if (r.kind == Request::Kind::Asset) {
      assetPath = r.assetPath;
      // Scenes can be loaded by path without a manifest (tests, tools); with one, they keep
      // their build index.
      std::error_code ec;
      if (std::filesystem::exists(assets_.dir() / SceneManifest::kFile, ec)) buildIndex = Manifest().IndexOf(assetPath);
    } else {
      buildIndex = BuildIndexOfFile(r.file);
    }
  } catch (const LoadError& e) {
    if (r.handle) r.handle->error_ = e.what();
    throw;
  }

  if (!r.handle) {
    std::unique_ptr<Scene> next = NewScene();
    std::unique_ptr<SceneLoader> loader = NewLoader();
    if (r.kind == Request::Kind::File) loader->BeginFile(r.file, *next);
    else loader->BeginAsset(assetPath, *next);
    loader->Step(INT32_MAX);  // throws; the current scene stays
    Switch(std::move(next), buildIndex, *loader, r);
    return;
  }
  job_ = std::make_unique<Job>();
  job_->source = r;
  job_->source.handle = nullptr;
  job_->handle = r.handle;
  job_->buildIndex = buildIndex;
  r.handle->buildIndex_ = buildIndex;
  r.handle->scenePath_ = assetPath;
  job_->scene = NewScene();
  job_->loader = NewLoader();
  job_->loader->BeginAsset(assetPath, *job_->scene);
  job_->piecesAtStart = PreparationPiecesLeft();
}

void SceneManager::StepJob() {
  AsyncLoad& h = *job_->handle;
  SceneLoader& loader = *job_->loader;
  try {
    if (!loader.built()) loader.Step(asyncBudget);
  } catch (const LoadError& e) {
    h.error_ = e.what();
    job_.reset();
    throw;
  }
  // One piece a frame beside the building: each is a few milliseconds at most. Once built, the
  // copies the scene's components asked for (Scene::PlanCopies) are made one a frame as well.
  if (PreparationPiecesLeft() > 0) PrepareNextPiece();
  Scene& scene = *job_->scene;
  if (loader.built()) {
    if (job_->copiesAtBuild < 0) job_->copiesAtBuild = scene.PlannedCopiesLeft();
    scene.PrepareNextPlannedCopy();
  }
  const int copiesLeft = loader.built() ? scene.PlannedCopiesLeft() : 0;
  const int total = job_->piecesAtStart + std::max(job_->copiesAtBuild, 0);
  const int left = std::min(PreparationPiecesLeft(), job_->piecesAtStart) + copiesLeft;
  // Building and preparing count half each (building alone when nothing was left to prepare).
  // Below 0.9 until both are done; exactly 0.9 while it waits for activation. The copies are
  // counted only once the scene is built: the bar never goes back for them.
  const float done = total > 0 ? 0.5f * loader.progress() + 0.5f * float(total - left) / float(total) : loader.progress();
  const bool ready = loader.built() && PreparationPiecesLeft() == 0 && copiesLeft == 0;
  h.progress_ = ready ? 0.9f : std::max(h.progress_, std::min(0.9f * done, 0.89f));
  if (!ready || !h.allowSceneActivation) return;
  std::unique_ptr<Job> job = std::move(job_);
  Switch(std::move(job->scene), job->buildIndex, *job->loader, job->source);
  h.progress_ = 1.f;
  h.done_ = true;
}

int SceneManager::BuildIndexOfFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(assets_.dir() / SceneManifest::kFile, ec)) return -1;
  std::filesystem::path rel = std::filesystem::weakly_canonical(file, ec).lexically_relative(
      std::filesystem::weakly_canonical(assets_.dir(), ec));
  if (ec || rel.empty() || *rel.begin() == "..") return -1;
  return Manifest().IndexOf(rel.generic_string());
}

void SceneManager::Switch(std::unique_ptr<Scene> next, int buildIndex, SceneLoader& loader, const Request& source) {
  next->buildIndex = buildIndex;
  currentSource_ = source;
  currentSource_->handle = nullptr;
  // The old scene goes first, so that nothing of it is alive while the new one wakes.
  current_.reset();
  current_ = std::move(next);
  loader.Activate();
  if (onSceneLoaded) onSceneLoaded(*current_);
}

}  // namespace tl
