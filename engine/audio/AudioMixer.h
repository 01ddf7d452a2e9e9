// A fixed bank of voices summed into interleaved stereo. Nothing here allocates: starting a sound
// takes a free voice, or steals the oldest one-shot, and mixing only reads the clips.
// Not thread-safe by itself; AudioDevice holds the audio thread's lock around every call.
#pragma once
#include <array>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace tl {

// Names one playing of one voice; reads as stopped once that voice ends or is reused.
struct VoiceHandle {
  int index = -1;
  uint32_t generation = 0;
  bool valid() const { return index >= 0; }
};

class AudioMixer {
 public:
  static constexpr int kVoices = 32;
  static constexpr int kRampFrames = 240;  // 5 ms at 48 kHz: volume changes and stops glide, never click

  explicit AudioMixer(int sampleRate) : sampleRate_(sampleRate) {}

  // An invalid handle when every voice holds a loop: a hum or a flame cut off is worse than a shot unheard.
  VoiceHandle Start(const AudioClip& clip, float gainLeft, float gainRight, float pitch, bool loop);
  void Stop(VoiceHandle h);  // fades out over kRampFrames; the handle reads as stopped at once
  bool Set(VoiceHandle h, float gainLeft, float gainRight, float pitch);  // false once the voice has ended
  bool IsPlaying(VoiceHandle h) const;
  int ActiveVoices() const;  // including voices still fading out after a stop

  // The player's volumes, 0..1: every voice is scaled by master and by its group's volume (the
  // tank's engine hum, or every other effect).
  void SetVolumes(float master, float effects, float engine);
  float groupGain(bool engineGroup) const { return engineGroup ? engineGain_ : effectsGain_; }
  static bool IsEngineClip(const AudioClip& clip) { return clip.name == "engine"; }

  // Overwrites `frames` stereo frames of `out`, kept within [-1, 1] by a soft limiter.
  void Mix(float* out, int frames);
  int sampleRate() const { return sampleRate_; }

 private:
  struct Voice {
    const AudioClip* clip = nullptr;
    double position = 0;  // in clip samples
    double step = 1;      // clip samples per output frame
    float gainL = 0, gainR = 0;
    float targetL = 0, targetR = 0;
    float deltaL = 0, deltaR = 0;
    int rampLeft = 0;
    uint64_t serial = 0;  // start order, for stealing the oldest
    uint32_t generation = 0;
    bool active = false;
    bool loop = false;
    bool releasing = false;  // stopped, fading to silence
    bool engineGroup = false;
  };
  Voice* Live(VoiceHandle h);
  const Voice* Live(VoiceHandle h) const;
  int PickVoice() const;
  void RampTo(Voice& v, float left, float right);
  void MixVoice(Voice& v, float* out, int frames);

  std::array<Voice, kVoices> voices_{};
  uint64_t nextSerial_ = 1;
  float effectsGain_ = 1.f, engineGain_ = 1.f;  // master times the group's volume
  int sampleRate_;
};

}  // namespace tl
