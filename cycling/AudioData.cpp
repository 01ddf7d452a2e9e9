/*
 * Sets a sound's volume for a given fraction of its ramp, leaving an empty source alone; a
 * fraction of 1.5 counts as 1.
 */
#include "cycling/AudioData.h"

#include <algorithm>

namespace tl {

void AudioData::Update(float lerpValue) const {
  if (AudioSource* s = audioSource.Get())
    s->SetVolume(initialVolume + std::clamp(lerpValue, 0.f, 1.f) * (endVolume - initialVolume));
}

void AudioData::Describe(TypeBuilder<AudioData>& t) {
  t.Field("audioSource", &AudioData::audioSource);
  t.Field("initialVolume", &AudioData::initialVolume);
  t.Field("endVolume", &AudioData::endVolume);
}

}  // namespace tl
