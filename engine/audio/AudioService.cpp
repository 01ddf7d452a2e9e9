/*
 * Holds non-owning pointers, so sources and listeners must be removed before they are destroyed;
 * each source is refreshed against one listener per frame.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace tl {

AudioService::AudioService() {
  sources_.reserve(64);
  listeners_.reserve(4);
}

void AudioService::EndFrame(Scene&) {
  const AudioListener* ears = listener();
  for (AudioSource* s : sources_) s->Refresh(ears);
}

void AudioService::AddSource(AudioSource& s) {
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioService::RemoveSource(AudioSource& s) { std::erase(sources_, &s); }

void AudioService::AddListener(AudioListener& l) {
  // Adding a listener again moves it to the back, which listener() reads.
  std::erase(listeners_, &l);
  listeners_.push_back(&l);
}

void AudioService::RemoveListener(AudioListener& l) { std::erase(listeners_, &l); }

}  // namespace tl
