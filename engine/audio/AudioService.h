// The scene's sound system: knows its enabled sources and listener, and at the end of every frame
// brings each playing voice's volume, pitch and panning up to date with where things now stand.
#pragma once
#include <vector>

#include "engine/core/SceneService.h"

namespace tl {

class AudioSource;
class AudioListener;

class AudioService : public SceneService {
 public:
  AudioService();
  void EndFrame(Scene& scene) override;

  const AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  const std::vector<AudioSource*>& sources() const { return sources_; }

  void AddSource(AudioSource& s);
  void RemoveSource(AudioSource& s);
  void AddListener(AudioListener& l);
  void RemoveListener(AudioListener& l);

 private:
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace tl
