// A scene loading in the background, as SceneManager::LoadSceneAsync hands it out. Its progress
// runs from 0 towards 0.9 while the scene is built a little each frame, and holds at 0.9 until
// allowSceneActivation is true; then the scene switches, progress reads 1 and isDone() true.
#pragma once
#include <string>

namespace tl {

class AsyncLoad {
 public:
  // Leave it true to switch as soon as the scene is built; a loading screen sets it false to
  // finish its own animation first.
  bool allowSceneActivation = true;

  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // The load stopped: another scene was asked for before this one switched in.
  bool cancelled() const { return cancelled_; }
  // The load failed; error() is the LoadError's message (SceneManager::ApplyPending also threw it).
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& scenePath() const { return scenePath_; }

 private:
  friend class SceneManager;
  float progress_ = 0.f;
  bool done_ = false;
  bool cancelled_ = false;
  std::string error_;
  int buildIndex_ = -1;
  std::string scenePath_;
};

}  // namespace tl
