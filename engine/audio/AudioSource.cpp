/*
 * Turns a source's authored fields into left and right gains and a pitch for one device voice.
 * Play starts the voice and Refresh steers it, both through Gains, so a sound begins at the level
 * it will be held at. device_ is non-null only while voice_ came from it; playing_ can be true
 * without a voice, and isPlaying then goes by the clock.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

namespace tl {
namespace {

// A sound hard to one side keeps some of itself in the far ear, as heads do.
constexpr float kFarEar = 0.3f;

// Inverse distance beyond minDistance, eased to silence over the last fifth of the way to maxDistance.
float DistanceGain(float d, float minD, float maxD) {
  minD = std::max(minD, 0.01f);
  if (d <= minD) return 1.f;
  if (d >= maxD) return 0.f;
  // With distances 5 and 200 the span is 39, so fading starts at 161; at 180.5 the fade is 0.5 and
  // the gain 5 / 180.5 * 0.5, about 0.014.
  float fadeSpan = 0.2f * (maxD - minD);
  float fade = fadeSpan > 0 ? std::min(1.f, (maxD - d) / fadeSpan) : 1.f;
  return minD / d * fade;
}

float EffectivePitch(float p) { return std::clamp(p, 0.05f, 4.f); }

}  // namespace

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Op("Play", &AudioSource::Play);
  t.Op("Stop", &AudioSource::Stop);
}

// The voice, device and playing state keep their defaults: a copied handle would let the copy's
// destructor stop the original's sound.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o),
      clip(o.clip),
      volume(o.volume),
      pitch(o.pitch),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance) {}

AudioSource& AudioSource::operator=(const AudioSource& o) {
  Component::operator=(o);
  clip = o.clip;
  volume = o.volume;
  pitch = o.pitch;
  loop = o.loop;
  playOnAwake = o.playOnAwake;
  spatialBlend = o.spatialBlend;
  minDistance = o.minDistance;
  maxDistance = o.maxDistance;
  return *this;
}

AudioSource::~AudioSource() { ReleaseVoice(); }

void AudioSource::ReleaseVoice() {
  if (device_) device_->Stop(voice_);
  device_ = nullptr;
  voice_ = {};
}

const AudioListener* AudioSource::SceneListener() const {
  auto* service = scene().Get<AudioService>();
  return service ? service->listener() : nullptr;
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  // Dropped before the early returns below, so a failed restart leaves the old sound stopped too.
  ReleaseVoice();
  playing_ = false;
  if (clip.empty()) return;
  length_ = ClipLibrary::Length(clip);
  if (length_ < 0) {
    if (!reported_) scene().log().Error("AudioSource on " + object().Path() + ": no clip named \"" + clip + "\"");
    reported_ = true;
    return;
  }
  // Set before a device is sought, so a source that gets no voice still counts as playing, timed
  // from startedAt_.
  playing_ = true;
  startedAt_ = scene().time.unscaledTime;
  AudioDevice* d = scene().engine().audio;
  if (!d || !d->mixes() || !d->clips()) return;
  const AudioClip* c = d->clips()->Find(clip);
  if (!c) return;
  float left, right;
  Gains(SceneListener(), left, right);
  voice_ = d->Play(*c, left, right, EffectivePitch(pitch), loop);
  if (voice_.valid()) device_ = d;
}

void AudioSource::Stop() {
  ReleaseVoice();
  playing_ = false;
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (device_) return device_->IsPlaying(voice_);
  if (loop) return true;
  // Pitch shortens the wait as it would the sound: a 1.4 s clip at pitch 2 ends after 0.7 s.
  return scene().time.unscaledTime - startedAt_ < double(length_ / EffectivePitch(pitch));
}

void AudioSource::SetVolume(float v) {
  // The clamped value is stored, while SetPitch stores its argument raw and leaves the limits to
  // EffectivePitch at each use.
  volume = std::clamp(v, 0.f, 1.f);
  Refresh(SceneListener());
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  Refresh(SceneListener());
}

void AudioSource::Refresh(const AudioListener* listener) {
  if (!device_) return;
  float left, right;
  Gains(listener, left, right);
  if (!device_->SetVoice(voice_, left, right, EffectivePitch(pitch))) {
    // The clip ran out (or the voice went to a newer sound): nothing left to steer.
    device_ = nullptr;
    voice_ = {};
    playing_ = false;
  }
}

void AudioSource::Gains(const AudioListener* listener, float& left, float& right) const {
  float gain = std::clamp(volume, 0.f, 1.f);
  float blend = std::clamp(spatialBlend, 0.f, 1.f);
  float pan = 0.f;
  if (listener && blend > 0.f) {
    const Transform& ears = listener->transform();
    Vec3 to = transform().position() - ears.position();
    float d = glm::length(to);
    float atten = DistanceGain(d, minDistance, maxDistance);
    // The guard avoids dividing by zero when source and listener coincide; the sound then stays
    // centred.
    if (d > 1e-4f) pan = glm::dot(to / d, ears.right()) * blend;
    // Blends between unattenuated and fully attenuated: atten 0.2 at blend 0.5 scales the gain by
    // 0.6.
    gain *= 1.f + (atten - 1.f) * blend;
  }
  // Only the ear away from the sound is lowered: pan 1, fully right, gives left 0.3 of the gain
  // and right all of it.
  left = gain * (1.f - (1.f - kFarEar) * std::max(0.f, pan));
  right = gain * (1.f - (1.f - kFarEar) * std::max(0.f, -pan));
}

void AudioSource::OnEnable() {
  if (auto* s = scene().Get<AudioService>()) s->AddSource(*this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Clears playing_ as well, so enabling again is silent unless playOnAwake is set.
  Stop();
  if (auto* s = scene().Get<AudioService>()) s->RemoveSource(*this);
}

}  // namespace tl
