#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Scene.h"

namespace tl {
namespace audio_device_test {

// Sets an environment variable for one test and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Plays a gunshot through a scene on `device` and waits, on the wall clock, for SDL's audio
// thread to have pulled all of it. False if it was still playing after `seconds`.
bool PlayGunshotToTheEnd(AudioDevice& device, double seconds) {
  Engine e;
  e.audio = &device;
  Scene scene(e);
  AddAudio(scene);
  auto& shot = scene.CreateObject("gun").AddComponent<AudioSource>();
  shot.clip = "gunshot";
  shot.Play();
  if (!shot.isPlaying()) return false;
  for (int waited = 0; waited < int(seconds * 1000); waited += 20) {
    SDL_Delay(20);
    if (!shot.isPlaying()) return true;
  }
  return false;
}

TEST(AudioDeviceOutput, FallsBackToTheSilentDummyDriverWhenNoOutputOpens) {
  std::unique_ptr<AudioDevice> device;
  std::string error;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "treadline-no-such-driver");
    device = AudioDevice::Create(true, error);
  }
  ASSERT_EQ(device->mode(), AudioDevice::Mode::Sdl) << error;
  EXPECT_EQ(device->driverName(), "dummy");
  EXPECT_NE(error.find("dummy"), std::string::npos) << error;
  ASSERT_NE(device->clips(), nullptr);
  // The dummy driver still pulls the mix in real time, so sounds end as they would on speakers.
  EXPECT_TRUE(PlayGunshotToTheEnd(*device, 10.0));
}

TEST(AudioDeviceOutput, DisabledSoundIsTheNullDevice) {
  std::string error = "stale";
  auto device = AudioDevice::Create(false, error);
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(device->mode(), AudioDevice::Mode::Null);
  EXPECT_FALSE(device->mixes());
  EXPECT_EQ(device->clips(), nullptr);
  std::vector<float> out(512, 1.f);
  device->MixForTest(out.data(), 256);
  for (float s : out) EXPECT_EQ(s, 0.f);
}

TEST(AudioDeviceOutput, TheDiskDriverRecordsAGunshot) {
  auto file = std::filesystem::temp_directory_path() / ("treadline-audio-" + std::to_string(getpid()) + ".raw");
  std::filesystem::remove(file);
  std::unique_ptr<AudioDevice> device;
  std::string error;
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv path("SDL_DISKAUDIOFILE", file.string());
    device = AudioDevice::Create(true, error);
  }
  if (device->driverName() != "disk") {
    std::string why = "SDL's disk audio driver is not available here (driver \"" + device->driverName() +
                      "\"): " + error;
    device.reset();
    std::filesystem::remove(file);
    GTEST_SKIP() << why;
  }
  EXPECT_TRUE(PlayGunshotToTheEnd(*device, 10.0));
  device.reset();  // closes the file

  // The device asked for 48 kHz stereo float and accepts no changes, so the file holds exactly that.
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(file);
  ASSERT_GE(bytes.size(), size_t(ClipLibrary::Length("gunshot") * ClipLibrary::kSampleRate * 8 * 0.9));
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  float peak = 0;
  size_t loud = 0;
  for (float s : samples) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::fabs(s));
    loud += std::fabs(s) > 0.01f;
  }
  EXPECT_LE(peak, 1.f);
  EXPECT_GT(peak, 0.3f);
  EXPECT_GT(loud, size_t(ClipLibrary::kSampleRate / 10));  // a tenth of a second of it, at least
}

}  // namespace audio_device_test
}  // namespace tl
