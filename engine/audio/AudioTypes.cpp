/*
 * Registers component types by name and installs a scene's sound service.
 */
#include "engine/audio/AudioTypes.h"

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

void RegisterAudioTypes() {
  RegisterType<AudioSource>("AudioSource");
  RegisterType<AudioListener>("AudioListener");
}

void AddAudio(Scene& scene) {
  // A repeat call keeps the existing service, with the sources and listeners it has collected.
  if (!scene.Get<AudioService>()) scene.AddService(std::make_unique<AudioService>());
}

}  // namespace tl
