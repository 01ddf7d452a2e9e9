// A sound's volume ramp over one cycled state. The cycle only sets volumes: the sound has to be
// playing already to be heard.
#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class AudioData {
 public:
  Ref<AudioSource> audioSource;
  float initialVolume = 0;
  float endVolume = 0;

  // Volume = initialVolume + clamp(lerpValue, 0, 1) x (endVolume - initialVolume).
  void Update(float lerpValue) const;

  static void Describe(TypeBuilder<AudioData>& t);
};

}  // namespace tl
