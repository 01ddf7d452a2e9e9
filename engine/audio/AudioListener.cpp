/*
 * Puts the listener on the scene's AudioService while enabled; without that service both calls do
 * nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioService.h"
#include "engine/core/Scene.h"

namespace tl {

void AudioListener::OnEnable() {
  if (auto* s = scene().Get<AudioService>()) s->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (auto* s = scene().Get<AudioService>()) s->RemoveListener(*this);
}

}  // namespace tl
