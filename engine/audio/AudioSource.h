// A sound emitter on a scene object: plays one named clip of the ClipLibrary, once or looped, in 2D
// or placed in the world and heard from the scene's AudioListener. Stops when disabled.
//
// isPlaying follows the mixer's voice when the engine has a device that mixes; with the null device
// or none at all (headless runs, tests), or when every voice was busy with a loop, the source times
// itself on the scene's unscaled clock by the clip's known length, so game logic that waits for a
// sound behaves the same either way.
#pragma once
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace tl {

template <class T> class TypeBuilder;
class AudioDevice;
class AudioListener;

class AudioSource : public Component {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);  // copies what is authored, not what is playing
  // As the copy constructor, into a prepared copy that never woke (the scene's SpawnPool): the
  // authored part is written, the rest is left as it is.
  AudioSource& operator=(const AudioSource& o);
  ~AudioSource() override;

  std::string clip;            // a ClipLibrary name
  float volume = 1.f;          // 0..1
  float pitch = 1.f;           // playback rate: 2 is an octave up and twice as quick
  bool loop = false;
  bool playOnAwake = false;    // plays whenever the source becomes active and enabled
  float spatialBlend = 0.f;    // 0: heard the same everywhere; 1: attenuated and panned from the listener
  float minDistance = 5.f;     // full volume within this distance
  float maxDistance = 200.f;   // silent beyond it

  // Starts the clip from its beginning (again, if it was playing). Does nothing while disabled.
  void Play();
  void Stop();
  bool isPlaying() const;
  void SetVolume(float v);  // takes effect on the playing voice at once
  void SetPitch(float p);

  // Pushes volume, pitch and position relative to `listener` to the playing voice (the scene's
  // AudioService does this every frame).
  void Refresh(const AudioListener* listener);

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<AudioSource>& t);

 private:
  const AudioListener* SceneListener() const;
  void Gains(const AudioListener* listener, float& left, float& right) const;
  void ReleaseVoice();

  AudioDevice* device_ = nullptr;  // the device holding voice_
  VoiceHandle voice_;
  bool playing_ = false;
  double startedAt_ = 0;   // unscaled scene time of the last Play
  float length_ = 0;       // of the clip last played, in seconds
  bool reported_ = false;  // an unknown clip is logged once per source
};

}  // namespace tl
