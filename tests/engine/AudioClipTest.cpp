#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "engine/audio/ClipLibrary.h"

namespace tl {
namespace audio_clip_test {

ClipLibrary& Library() {
  static ClipLibrary library;  // synthesised once for the whole suite
  return library;
}

TEST(AudioClips, EveryGameSoundIsAudibleAndBelowFullScale) {
  const std::set<std::string> expected = {"gunshot", "explosion", "engine", "machinegun", "flame",
                                          "helicopter", "impact", "click", "rocket", "rifle"};
  std::set<std::string> found;
  for (const AudioClip& c : Library().clips()) {
    SCOPED_TRACE(c.name);
    found.insert(c.name);
    ASSERT_FALSE(c.samples.empty());
    double sum = 0;
    float peak = 0;
    for (float s : c.samples) {
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
      sum += double(s) * s;
    }
    EXPECT_LE(peak, 1.f);
    EXPECT_GT(peak, 0.3f);
    EXPECT_GT(std::sqrt(sum / double(c.samples.size())), 0.02);
    EXPECT_EQ(Library().Find(c.name), &c);
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(Library().Find("trumpet"), nullptr);
}

// A deferred library makes each clip when it is first asked for or prepared, never another one
// on the side, and what it makes is what the library that synthesised everything at once holds.
TEST(AudioClips, DeferredSynthesisMakesTheSameClipsOnFirstUseOrPieceByPiece) {
  ClipLibrary deferred(ClipLibrary::Deferred{});
  const int total = int(Library().clips().size());
  ASSERT_EQ(deferred.PiecesLeft(), total);
  for (const AudioClip& c : deferred.clips()) EXPECT_TRUE(c.samples.empty()) << c.name;

  EXPECT_EQ(deferred.Find("trumpet"), nullptr);
  EXPECT_EQ(deferred.PiecesLeft(), total);
  const AudioClip* rocket = deferred.Find("rocket");
  ASSERT_NE(rocket, nullptr);
  EXPECT_EQ(deferred.PiecesLeft(), total - 1);
  EXPECT_TRUE(rocket->samples == Library().Find("rocket")->samples);
  EXPECT_EQ(deferred.Find("rocket"), rocket);  // made once, at one address
  EXPECT_EQ(deferred.PiecesLeft(), total - 1);

  for (int left = total - 1; left > 0; --left) {
    deferred.PrepareNextPiece();
    EXPECT_EQ(deferred.PiecesLeft(), left - 1);
  }
  deferred.PrepareNextPiece();  // nothing left: nothing happens
  EXPECT_EQ(deferred.PiecesLeft(), 0);
  ASSERT_EQ(deferred.clips().size(), Library().clips().size());
  for (size_t i = 0; i < deferred.clips().size(); ++i) {
    SCOPED_TRACE(deferred.clips()[i].name);
    EXPECT_TRUE(deferred.clips()[i].samples == Library().clips()[i].samples);
  }
  EXPECT_EQ(deferred.Find("rocket"), rocket);
}

TEST(AudioClips, SynthesisIsTheSameEveryTime) {
  ClipLibrary again;
  ASSERT_EQ(again.clips().size(), Library().clips().size());
  for (size_t i = 0; i < again.clips().size(); ++i) {
    SCOPED_TRACE(again.clips()[i].name);
    EXPECT_TRUE(again.clips()[i].samples == Library().clips()[i].samples);
  }
}

// The jump from a loop's last sample back to its first must look like any other step of the sound;
// a loop cut from plain noise would jump by about the signal's whole range there.
TEST(AudioClips, LoopsRunOnIntoTheirStartWithoutAClick) {
  const std::set<std::string> loops = {"engine", "machinegun", "flame", "helicopter"};
  for (const AudioClip& c : Library().clips()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.loop, loops.count(c.name) == 1);
    if (!c.loop) continue;
    std::vector<float> steps;
    for (size_t i = 1; i < c.samples.size(); ++i) steps.push_back(std::fabs(c.samples[i] - c.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    float typicalMax = steps[steps.size() * 999 / 1000];
    EXPECT_LE(std::fabs(c.samples.front() - c.samples.back()), typicalMax);
  }
}

TEST(AudioClips, OneShotsStartAndEndInSilence) {
  for (const AudioClip& c : Library().clips()) {
    if (c.loop) continue;
    SCOPED_TRACE(c.name);
    EXPECT_LT(std::fabs(c.samples.front()), 1e-3f);
    EXPECT_LT(std::fabs(c.samples.back()), 1e-3f);
  }
}

// Sources with no device time themselves by these, so they must agree with the real clips.
TEST(AudioClips, LengthsAreKnownWithoutSynthesis) {
  for (const AudioClip& c : Library().clips()) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(ClipLibrary::Length(c.name), c.length());
    EXPECT_EQ(ClipLibrary::Loops(c.name), c.loop);
  }
  EXPECT_LT(ClipLibrary::Length("trumpet"), 0.f);
  EXPECT_FALSE(ClipLibrary::Loops("trumpet"));
}

}  // namespace audio_clip_test
}  // namespace tl
