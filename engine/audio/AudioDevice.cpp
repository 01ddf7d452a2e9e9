#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

namespace tl {

AudioDevice::AudioDevice(Mode mode) : mode_(mode) {
  if (mode_ != Mode::Null) clips_ = std::make_unique<ClipLibrary>(ClipLibrary::Deferred{});
}

std::unique_ptr<AudioDevice> AudioDevice::CreateManual() {
  return std::unique_ptr<AudioDevice>(new AudioDevice(Mode::Manual));
}

std::unique_ptr<AudioDevice> AudioDevice::Create(bool enabled, std::string& error) {
  error.clear();
  if (!enabled) return std::unique_ptr<AudioDevice>(new AudioDevice(Mode::Null));
  std::unique_ptr<AudioDevice> d(new AudioDevice(Mode::Sdl));
  d->Open(error);  // on failure the device has turned itself into the null one
  return d;
}

bool AudioDevice::OpenCurrentDriver(std::string& error) {
  SDL_AudioSpec want{}, have{};
  want.freq = ClipLibrary::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 11 ms: a shot is heard in the frame it is fired
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware wants, and the mixer stays at 48 kHz float.
  deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (deviceId_ == 0) {
    error = SDL_GetError();
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  SDL_PauseAudioDevice(deviceId_, 0);
  return true;
}

bool AudioDevice::Open(std::string& error) {
  std::string first;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    ownsSubsystem_ = true;
    if (OpenCurrentDriver(first)) return true;
    const char* name = SDL_GetCurrentAudioDriver();
    first = std::string(name ? name : "audio") + ": " + first;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
  } else {
    first = SDL_GetError();
  }
  // The dummy driver consumes the mix in real time and plays nothing. Forced over any SDL_AUDIODRIVER
  // in the environment, then cleared so that later devices choose afresh.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (initialised) {
    ownsSubsystem_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    // Someone else holding the subsystem open keeps the failed driver alive: swap it for the dummy.
    if (!name || std::strcmp(name, "dummy") != 0) SDL_AudioInit("dummy");
    std::string second;
    if (OpenCurrentDriver(second)) {
      error = first + "; playing silently through the dummy driver";
      return true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    error = first + "; the dummy driver failed too: " + second + "; sound is off";
  } else {
    error = first + "; the dummy driver failed too: " + SDL_GetError() + "; sound is off";
  }
  mode_ = Mode::Null;
  clips_.reset();
  driver_.clear();
  return false;
}

AudioDevice::~AudioDevice() {
  if (deviceId_) SDL_CloseAudioDevice(deviceId_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
  auto* d = static_cast<AudioDevice*>(self);
  d->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

void AudioDevice::Lock() const {
  if (deviceId_) SDL_LockAudioDevice(deviceId_);
}

void AudioDevice::Unlock() const {
  if (deviceId_) SDL_UnlockAudioDevice(deviceId_);
}

VoiceHandle AudioDevice::Play(const AudioClip& clip, float gainLeft, float gainRight, float pitch, bool loop) {
  if (!mixes()) return {};
  Lock();
  VoiceHandle h = mixer_.Start(clip, gainLeft, gainRight, pitch, loop);
  Unlock();
  return h;
}

void AudioDevice::Stop(VoiceHandle h) {
  if (!h.valid()) return;
  Lock();
  mixer_.Stop(h);
  Unlock();
}

bool AudioDevice::SetVoice(VoiceHandle h, float gainLeft, float gainRight, float pitch) {
  if (!h.valid()) return false;
  Lock();
  bool live = mixer_.Set(h, gainLeft, gainRight, pitch);
  Unlock();
  return live;
}

bool AudioDevice::IsPlaying(VoiceHandle h) const {
  if (!h.valid()) return false;
  Lock();
  bool playing = mixer_.IsPlaying(h);
  Unlock();
  return playing;
}

void AudioDevice::SetVolumes(float master, float effects, float engine) {
  Lock();
  mixer_.SetVolumes(master, effects, engine);
  Unlock();
}

int AudioDevice::ActiveVoices() const {
  Lock();
  int n = mixer_.ActiveVoices();
  Unlock();
  return n;
}

void AudioDevice::MixForTest(float* out, int frames) {
  if (!mixes()) {
    std::fill(out, out + 2 * size_t(std::max(frames, 0)), 0.f);
    return;
  }
  Lock();
  mixer_.Mix(out, frames);
  Unlock();
}

}  // namespace tl
