// The program's sound output, made once at start-up and kept for the whole run (Engine::audio).
// It owns the synthesised clips and the mixer, and feeds the mix to SDL's audio thread. Where no
// output opens (a machine without a sound card) it plays through SDL's silent dummy driver, so the
// game runs the same everywhere. Must outlive every scene that plays through it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/ClipLibrary.h"

namespace tl {

class AudioDevice {
 public:
  enum class Mode {
    Null,    // mixes nothing, holds no clips; sources time themselves by the scene's clock
    Manual,  // mixes only when MixForTest pulls it, on the caller's thread; no SDL
    Sdl,     // SDL's audio thread pulls the mix
  };

  // enabled false (a headless run): the null device. Otherwise opens SDL audio at 48 kHz stereo,
  // falling back to the dummy driver; `error` then says why the first choice failed. If even that
  // fails the device is null and `error` says so. Never returns null.
  static std::unique_ptr<AudioDevice> Create(bool enabled, std::string& error);
  static std::unique_ptr<AudioDevice> CreateManual();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;

  Mode mode() const { return mode_; }
  bool mixes() const { return mode_ != Mode::Null; }
  const std::string& driverName() const { return driver_; }  // "alsa", "dummy", "disk", ... or empty
  int sampleRate() const { return mixer_.sampleRate(); }
  // Null in the null mode. Synthesised on first use or as pieces of a background load.
  ClipLibrary* clips() const { return clips_.get(); }

  VoiceHandle Play(const AudioClip& clip, float gainLeft, float gainRight, float pitch, bool loop);
  void Stop(VoiceHandle h);
  bool SetVoice(VoiceHandle h, float gainLeft, float gainRight, float pitch);  // false once it has ended
  bool IsPlaying(VoiceHandle h) const;
  int ActiveVoices() const;
  void SetVolumes(float master, float effects, float engine);  // see AudioMixer::SetVolumes

  // Mixes the next `frames` stereo frames into `out` (2 * frames floats). Zeros in the null mode.
  void MixForTest(float* out, int frames);

 private:
  explicit AudioDevice(Mode mode);
  bool Open(std::string& error);
  bool OpenCurrentDriver(std::string& error);
  void Lock() const;
  void Unlock() const;
  static void Callback(void* self, uint8_t* stream, int bytes);

  Mode mode_;
  std::unique_ptr<ClipLibrary> clips_;
  AudioMixer mixer_{ClipLibrary::kSampleRate};
  uint32_t deviceId_ = 0;
  bool ownsSubsystem_ = false;
  std::string driver_;
};

}  // namespace tl
