/*
 * Resamples the active voices by linear interpolation, sums them into interleaved stereo and
 * limits the sum. Start claims a slot and returns a handle; Set and Stop reach the voice through
 * Live and give it new gain targets, which MixVoice approaches frame by frame. The functions take
 * no lock, so calls from different threads must be serialised by the owner, as AudioDevice does.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace tl {
namespace {

constexpr float kKnee = 0.8f;

// Linear below the knee; above it bends smoothly towards full scale, so a pile of explosions
// gets louder without ever wrapping or squaring off.
float Limit(float x) {
  float a = std::fabs(x);
  if (a <= kKnee) return x;
  // tanh has slope 1 at zero, so the curve leaves the knee without a corner. An input of 1.0 gives
  // 0.8 + 0.2 * tanh(1), about 0.95.
  float over = std::tanh((a - kKnee) / (1.f - kKnee)) * (1.f - kKnee);
  return std::copysign(kKnee + over, x);
}

double ClampPitch(float p) { return std::clamp(double(p), 0.05, 4.0); }

}  // namespace

AudioMixer::Voice* AudioMixer::Live(VoiceHandle h) {
  if (h.index < 0 || h.index >= kVoices) return nullptr;
  Voice& v = voices_[size_t(h.index)];
  // A fading voice already counts as gone, and the generation rejects handles from an earlier use
  // of the slot.
  return v.active && !v.releasing && v.generation == h.generation ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::Live(VoiceHandle h) const {
  return const_cast<AudioMixer*>(this)->Live(h);
}

// Takes a free slot first, then a fading voice, then the oldest one-shot. A loop that is not
// fading is never taken over, so -1 means the slots are all held by such loops.
int AudioMixer::PickVoice() const {
  int fading = -1, oldest = -1;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = voices_[size_t(i)];
    if (!v.active) return i;
    if (v.releasing) fading = i;
    else if (!v.loop && (oldest < 0 || v.serial < voices_[size_t(oldest)].serial)) oldest = i;
  }
  return fading >= 0 ? fading : oldest;
}

VoiceHandle AudioMixer::Start(const AudioClip& clip, float gainLeft, float gainRight, float pitch, bool loop) {
  if (clip.samples.empty()) return {};
  int i = PickVoice();
  if (i < 0) return {};
  Voice& v = voices_[size_t(i)];
  uint32_t generation = v.generation + 1;
  v = Voice{};
  v.clip = &clip;
  // Source samples per output frame: a 24000 Hz clip in a 48000 Hz mix at pitch 1 steps by 0.5.
  v.step = ClampPitch(pitch) * double(clip.sampleRate) / double(sampleRate_);
  v.gainL = v.targetL = gainLeft;
  v.gainR = v.targetR = gainRight;
  v.serial = nextSerial_++;
  v.generation = generation;
  v.active = true;
  v.loop = loop;
  v.engineGroup = IsEngineClip(clip);
  return {i, generation};
}

void AudioMixer::RampTo(Voice& v, float left, float right) {
  v.targetL = left;
  v.targetR = right;
  v.deltaL = (left - v.gainL) / float(kRampFrames);
  v.deltaR = (right - v.gainR) / float(kRampFrames);
  v.rampLeft = kRampFrames;
}

void AudioMixer::Stop(VoiceHandle h) {
  Voice* v = Live(h);
  if (!v) return;
  v->releasing = true;
  RampTo(*v, 0.f, 0.f);
}

bool AudioMixer::Set(VoiceHandle h, float gainLeft, float gainRight, float pitch) {
  Voice* v = Live(h);
  if (!v) return false;
  v->step = ClampPitch(pitch) * double(v->clip->sampleRate) / double(sampleRate_);
  // Repeating the same gains must not restart a ramp, or calls made every frame would keep
  // stretching it.
  if (gainLeft != v->targetL || gainRight != v->targetR) RampTo(*v, gainLeft, gainRight);
  return true;
}

bool AudioMixer::IsPlaying(VoiceHandle h) const { return Live(h) != nullptr; }

int AudioMixer::ActiveVoices() const {
  int n = 0;
  for (auto& v : voices_) n += v.active ? 1 : 0;
  return n;
}

void AudioMixer::SetVolumes(float master, float effects, float engine) {
  master = std::clamp(master, 0.f, 1.f);
  effectsGain_ = master * std::clamp(effects, 0.f, 1.f);
  engineGain_ = master * std::clamp(engine, 0.f, 1.f);
}

void AudioMixer::MixVoice(Voice& v, float* out, int frames) {
  const float group = groupGain(v.engineGroup);
  const float* s = v.clip->samples.data();
  const double n = double(v.clip->samples.size());
  // Start turns empty clips away; with one, this subtraction would wrap round.
  const size_t last = v.clip->samples.size() - 1;
  for (int f = 0; f < frames; ++f) {
    if (v.position >= n) {
      if (!v.loop) { v.active = false; return; }
      // Keeps the overshoot, so a loop holds its timing: position 100.5 in a clip of 100 samples
      // becomes 0.5.
      v.position = std::fmod(v.position, n);
    }
    size_t i = size_t(v.position);
    float frac = float(v.position - double(i));
    float next = i < last ? s[i + 1] : (v.loop ? s[0] : 0.f);
    float x = (s[i] + (next - s[i]) * frac) * group;
    out[2 * f] += x * v.gainL;
    out[2 * f + 1] += x * v.gainR;
    if (v.rampLeft > 0) {
      if (--v.rampLeft == 0) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        if (v.releasing) { v.active = false; return; }
      } else {
        v.gainL += v.deltaL;
        v.gainR += v.deltaR;
      }
    }
    v.position += v.step;
  }
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * size_t(std::max(frames, 0)), 0.f);
  for (auto& v : voices_)
    if (v.active) MixVoice(v, out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = Limit(out[i]);
}

}  // namespace tl
