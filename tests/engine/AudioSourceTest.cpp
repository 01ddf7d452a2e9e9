#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/io/FieldCodec.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/LoadContext.h"
#include "engine/core/TypeInfo.h"

namespace tl {
namespace audio_source_test {

constexpr int kRate = ClipLibrary::kSampleRate;

struct Energy {
  double left = 0, right = 0;
  double total() const { return left + right; }
};

// A scene whose sound is mixed only when the test pulls it.
class AudioScene {
 public:
  AudioScene() : device(AudioDevice::CreateManual()) {
    Engine e;
    e.audio = device.get();
    scene = std::make_unique<Scene>(e);
    scene->log().echoToStderr = false;
    AddAudio(*scene);
  }
  ~AudioScene() { scene.reset(); }  // sources go before the device they play on

  AudioSource& Source(const char* clip, bool loop = false, const char* name = "speaker") {
    auto& s = scene->CreateObject(name).AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  // Mean square per channel over the next `frames` frames.
  Energy Mix(int frames) {
    buffer.resize(size_t(2 * frames));
    device->MixForTest(buffer.data(), frames);
    Energy e;
    for (int i = 0; i < frames; ++i) {
      e.left += double(buffer[size_t(2 * i)]) * buffer[size_t(2 * i)];
      e.right += double(buffer[size_t(2 * i + 1)]) * buffer[size_t(2 * i + 1)];
    }
    e.left /= frames;
    e.right /= frames;
    return e;
  }
  void Frame() { scene->Frame(1.f / 60); }

  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<Scene> scene;
  std::vector<float> buffer;
};

TEST(AudioSourcePlayback, AOneShotSoundsUntilItsClipEnds) {
  AudioScene a;
  AudioSource& shot = a.Source("gunshot");
  EXPECT_EQ(a.Mix(kRate / 10).total(), 0.0);
  EXPECT_FALSE(shot.isPlaying());

  shot.Play();
  EXPECT_TRUE(shot.isPlaying());
  EXPECT_GT(a.Mix(kRate / 10).total(), 1e-3);
  EXPECT_TRUE(shot.isPlaying());
  a.Mix(int(ClipLibrary::Length("gunshot") * kRate));  // past the end
  EXPECT_FALSE(shot.isPlaying());
  EXPECT_EQ(a.Mix(kRate / 10).total(), 0.0);
  EXPECT_EQ(a.device->ActiveVoices(), 0);
}

TEST(AudioSourcePlayback, LoopingDecidesWhetherTheSoundOutlivesItsClip) {
  struct Case {
    bool loop;
    bool soundingAfterThreeLengths;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.loop ? "looped" : "once");
    AudioScene a;
    AudioSource& hum = a.Source("engine", c.loop);
    hum.Play();
    for (int i = 0; i < 3; ++i) a.Mix(int(ClipLibrary::Length("engine") * kRate));
    EXPECT_EQ(hum.isPlaying(), c.soundingAfterThreeLengths);
    EXPECT_EQ(a.Mix(kRate / 10).total() > 1e-4, c.soundingAfterThreeLengths);
  }
}

TEST(AudioSourcePlayback, StopFadesOutWithinAFewMillisecondsAndReadsStoppedAtOnce) {
  AudioScene a;
  AudioSource& hum = a.Source("engine", true);
  hum.Play();
  double before = a.Mix(kRate / 10).total();
  hum.Stop();
  EXPECT_FALSE(hum.isPlaying());
  double fade = a.Mix(AudioMixer::kRampFrames).total();
  EXPECT_GT(fade, 0.0);  // a glide, not a cut
  EXPECT_LT(fade, before);
  EXPECT_EQ(a.Mix(kRate / 10).total(), 0.0);
}

TEST(AudioSourcePlayback, PlayingAgainRestartsRatherThanLayering) {
  AudioScene a;
  AudioSource& gun = a.Source("machinegun");
  for (int i = 0; i < 5; ++i) gun.Play();
  a.Mix(AudioMixer::kRampFrames);  // the restarted voices finish fading
  EXPECT_EQ(a.device->ActiveVoices(), 1);
  EXPECT_TRUE(gun.isPlaying());
}

// Two identical devices mix the same hum; one has its volume lowered halfway through.
TEST(AudioSourcePlayback, VolumeChangesReachThePlayingVoice) {
  AudioScene reference, quieter;
  AudioSource& ref = reference.Source("engine", true);
  AudioSource& q = quieter.Source("engine", true);
  ref.Play();
  q.Play();
  reference.Mix(kRate / 10);
  quieter.Mix(kRate / 10);

  q.SetVolume(0.25f);  // at once, without waiting for a frame
  reference.Mix(AudioMixer::kRampFrames);
  quieter.Mix(AudioMixer::kRampFrames);
  Energy r = reference.Mix(kRate / 10), s = quieter.Mix(kRate / 10);
  EXPECT_NEAR(std::sqrt(s.left / r.left), 0.25, 1e-3);
  EXPECT_NEAR(std::sqrt(s.right / r.right), 0.25, 1e-3);

  // The field written directly is picked up at the end of the next frame.
  q.volume = 0.5f;
  reference.Frame();
  quieter.Frame();
  reference.Mix(AudioMixer::kRampFrames);
  quieter.Mix(AudioMixer::kRampFrames);
  r = reference.Mix(kRate / 10);
  s = quieter.Mix(kRate / 10);
  EXPECT_NEAR(std::sqrt(s.total() / r.total()), 0.5, 1e-3);
}

TEST(AudioSourcePlayback, AFullBankStealsTheOldestOneShotAndSparesLoops) {
  AudioScene a;
  AudioSource& hum = a.Source("engine", true);
  hum.Play();
  std::vector<AudioSource*> shots;
  for (int i = 0; i < AudioMixer::kVoices; ++i) {
    shots.push_back(&a.Source("gunshot"));
    shots.back()->Play();
    a.Mix(64);
  }
  EXPECT_EQ(a.device->ActiveVoices(), AudioMixer::kVoices);
  EXPECT_TRUE(hum.isPlaying());
  EXPECT_FALSE(shots.front()->isPlaying());  // the first shot gave its voice to the last
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(shots[i]->isPlaying()) << i;
}

TEST(AudioSourcePlayback, ABankOfLoopsIsNeverCutForANewcomer) {
  AudioScene a;
  std::vector<AudioSource*> loops;
  for (int i = 0; i < AudioMixer::kVoices; ++i) {
    loops.push_back(&a.Source("flame", true));
    loops.back()->Play();
  }
  a.Source("gunshot").Play();
  for (AudioSource* l : loops) EXPECT_TRUE(l->isPlaying());
  EXPECT_EQ(a.device->ActiveVoices(), AudioMixer::kVoices);
}

TEST(AudioSourcePlayback, DeactivationDestructionAndDisablingSilenceTheSource) {
  enum class Ending { Deactivate, Destroy, Disable };
  for (Ending how : {Ending::Deactivate, Ending::Destroy, Ending::Disable}) {
    SCOPED_TRACE(int(how));
    AudioScene a;
    AudioSource& hum = a.Source("engine", true);
    hum.Play();
    a.Frame();
    ASSERT_GT(a.Mix(kRate / 10).total(), 0.0);
    if (how == Ending::Deactivate) hum.object().SetActive(false);
    if (how == Ending::Destroy) a.scene->Destroy(hum.object());
    if (how == Ending::Disable) hum.SetEnabled(false);
    a.Frame();
    a.Mix(AudioMixer::kRampFrames);
    EXPECT_EQ(a.Mix(kRate / 10).total(), 0.0);
    EXPECT_EQ(a.device->ActiveVoices(), 0);
  }
}

TEST(AudioSourcePlayback, PlayOnAwakeStartsOnActivationAndADisabledSourceStaysQuiet) {
  AudioScene a;
  auto& obj = a.scene->CreateObject("campfire");
  obj.SetActive(false);
  auto& fire = obj.AddComponent<AudioSource>();
  fire.clip = "flame";
  fire.loop = true;
  fire.playOnAwake = true;
  fire.Play();  // inactive: nothing
  EXPECT_FALSE(fire.isPlaying());
  EXPECT_EQ(a.Mix(kRate / 20).total(), 0.0);
  obj.SetActive(true);
  EXPECT_TRUE(fire.isPlaying());
  EXPECT_GT(a.Mix(kRate / 20).total(), 0.0);
}

TEST(AudioSourcePlayback, ASpawnedCopyDoesNotShareThePlayingVoice) {
  AudioScene a;
  AudioSource& hum = a.Source("engine", true);
  hum.volume = 0.6f;
  hum.Play();
  SceneObject& copyObj = a.scene->Spawn(hum.object());
  AudioSource& copy = *copyObj.GetComponent<AudioSource>();
  EXPECT_FALSE(copy.isPlaying());
  EXPECT_FLOAT_EQ(copy.volume, 0.6f);
  copy.Play();
  copy.Stop();
  EXPECT_TRUE(hum.isPlaying());
}

TEST(AudioSourcePlayback, AnUnknownClipIsReportedOnceAndPlaysNothing) {
  AudioScene a;
  AudioSource& s = a.Source("trumpet");
  s.Play();
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(a.Mix(kRate / 20).total(), 0.0);
  int errors = 0;
  for (auto& line : a.scene->log().Lines()) errors += line.find("trumpet") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

// The listener stands at the origin looking along +z, so +x is on its right.
TEST(AudioSourceSpace, DistanceAndSideShapeWhatTheListenerHears) {
  struct Case {
    const char* what;
    Vec3 position;
    float blend;
    enum { LouderRight, LouderLeft, Centred, Silent } expect;
    double minEnergy;
  };
  const Case cases[] = {
      {"to the right", {20, 0, 0}, 1.f, Case::LouderRight, 1e-5},
      {"to the left", {-20, 0, 0}, 1.f, Case::LouderLeft, 1e-5},
      {"ahead", {0, 0, 20}, 1.f, Case::Centred, 1e-5},
      {"beyond hearing", {0, 0, 500}, 1.f, Case::Silent, 0},
      {"far but flat", {500, 0, 0}, 0.f, Case::Centred, 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioScene a;
    a.scene->CreateObject("camera").AddComponent<AudioListener>();
    AudioSource& s = a.Source("engine", true);
    s.spatialBlend = c.blend;
    s.transform().SetPosition(c.position);
    s.Play();
    Energy e = a.Mix(kRate / 10);
    switch (c.expect) {
      case Case::LouderRight: EXPECT_GT(e.right, 4 * e.left); break;
      case Case::LouderLeft: EXPECT_GT(e.left, 4 * e.right); break;
      case Case::Centred: EXPECT_NEAR(e.left, e.right, 1e-9); break;
      case Case::Silent: EXPECT_EQ(e.total(), 0.0); break;
    }
    EXPECT_GE(e.total(), c.minEnergy);
  }
}

TEST(AudioSourceSpace, NearerIsLouderAndTheMixFollowsMovementEachFrame) {
  AudioScene a;
  a.scene->CreateObject("camera").AddComponent<AudioListener>();
  AudioSource& s = a.Source("engine", true);
  s.spatialBlend = 1.f;
  s.transform().SetPosition({0, 0, 10});
  s.Play();
  double near = a.Mix(kRate / 10).total();

  s.transform().SetPosition({0, 0, 40});
  a.Frame();
  a.Mix(AudioMixer::kRampFrames);
  double far = a.Mix(kRate / 10).total();
  EXPECT_LT(far, near / 4);

  s.transform().SetPosition({-40, 0, 0});
  a.Frame();
  a.Mix(AudioMixer::kRampFrames);
  Energy left = a.Mix(kRate / 10);
  EXPECT_GT(left.left, 4 * left.right);
}

// Headless runs have a device that mixes nothing, and unit scenes may have none: sources then keep
// time by the scene's clock, so game logic that waits for a sound to end still sees it end.
TEST(AudioSourceClock, WithoutMixingASourceTimesItselfByTheScene) {
  std::string error;
  auto silent = AudioDevice::Create(false, error);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(silent->mode(), AudioDevice::Mode::Null);
  for (AudioDevice* device : {silent.get(), static_cast<AudioDevice*>(nullptr)}) {
    SCOPED_TRACE(device ? "null device" : "no device");
    Engine e;
    e.audio = device;
    Scene scene(e);
    AddAudio(scene);
    auto& shot = scene.CreateObject("gun").AddComponent<AudioSource>();
    shot.clip = "gunshot";
    auto& hum = scene.CreateObject("engine").AddComponent<AudioSource>();
    hum.clip = "engine";
    hum.loop = true;
    shot.Play();
    hum.Play();
    const float dt = 0.1f;
    const int framesInShot = int(ClipLibrary::Length("gunshot") / dt);
    for (int i = 0; i < framesInShot - 1; ++i) scene.Frame(dt);
    EXPECT_TRUE(shot.isPlaying());
    scene.Frame(dt);
    scene.Frame(dt);
    EXPECT_FALSE(shot.isPlaying());
    EXPECT_TRUE(hum.isPlaying());
    hum.Stop();
    EXPECT_FALSE(hum.isPlaying());
  }
}

struct NoReferences : LoadContext {
  SceneObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
};

// Scenes author sources by these names and buttons call Play and Stop by name.
TEST(AudioSourceAuthoring, ASourceReadsFromSceneDataAndPlaysByName) {
  RegisterAudioTypes();
  const TypeInfo* type = TypeRegistry::Global().Find("AudioSource");
  ASSERT_NE(type, nullptr);
  ASSERT_NE(TypeRegistry::Global().Find("AudioListener"), nullptr);
  AudioScene a;
  auto& obj = a.scene->CreateObject("turret");
  obj.SetActive(false);
  Component* c = type->addTo(obj);
  auto json = nlohmann::json::parse(R"({"clip": "flame", "volume": 0.5, "pitch": 1.5, "loop": true,
      "playOnAwake": false, "spatialBlend": 1, "minDistance": 2, "maxDistance": 50})");
  NoReferences refs;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const FieldInfo* f = type->Field(it.key());
    ASSERT_NE(f, nullptr) << it.key();
    ReadField(*f, c, it.value(), refs);
  }
  obj.SetActive(true);
  auto& s = *obj.GetComponent<AudioSource>();
  EXPECT_EQ(s.clip, "flame");
  EXPECT_FLOAT_EQ(s.maxDistance, 50.f);
  type->Op("Play")->call(s, 0);
  EXPECT_TRUE(s.isPlaying());
  type->Op("Stop")->call(s, 0);
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace audio_source_test
}  // namespace tl
