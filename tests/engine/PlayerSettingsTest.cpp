// The player's preferences file: defaults on a first run, a round trip through a restart, values
// out of range brought back into it, a broken file kept aside without touching the progress
// file; and the volumes as the mixer applies them.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/AudioMixer.h"
#include "engine/store/PlayerSettings.h"
#include "engine/store/SettingsStore.h"
#include "tests/engine/DataDirTest.h"

namespace tl {
namespace player_settings_test {

// A restart is played by building a second PlayerSettings on the same dir, since the constructor
// alone reads the stored file: the tests look at values straight after it. What a test wants read
// must therefore be on disk before the object is built.
class PlayerSettingsTest : public DataDirTest {
 protected:
  PlayerSettingsTest() : DataDirTest("treadline-prefs-") {}
  // Makes the directory first because an ofstream creates no directories. The stream is a
  // temporary, so the text is flushed and closed by the end of the statement.
  void WriteFile(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name) << text;
  }
};

TEST_F(PlayerSettingsTest, FirstRunHasTheDefaultsAndARestartKeepsEveryChange) {
  // Declared outside the block so it outlives the first object, which is gone before the second
  // one reads the file.
  Preferences changed;
  {
    PlayerSettings first(dir, &log);
    EXPECT_EQ(first.values, Preferences{});
    auto& p = first.values;
    // The fractions set here are all whole hundredths, so a volume stored as a whole percent (0.4
    // as 40) comes back without loss.
    p.masterVolume = 0.4f;
    p.effectsVolume = 0.3f;
    p.engineVolume = 0.f;
    p.invertDriving = true;
    p.invertGunner = true;
    p.stickSensitivity = 1.5f;
    p.touchDeadZone = 0.1f;
    p.padDeadZone = 0.35f;
    p.frameCap = 120;
    p.vsync = false;
    p.fullscreen = true;
    p.hudScale = 1.25f;
    p.reducedFlashes = true;
    p.colourBlindHealthBar = true;
    p.showFrameTime = true;
    ASSERT_TRUE(first.Save());
    changed = p;
  }
  PlayerSettings second(dir, &log);
  EXPECT_EQ(second.values, changed);
  EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));  // the progress file is not this one
}

TEST_F(PlayerSettingsTest, StoredValuesOutOfRangeAreBroughtBackIntoIt) {
  // Volumes are stored in percent: 400 would be 4.0 and comes down to 1, and -5 comes up to 0. For
  // a switch, a number other than 0 or 1, here 7, reads as true.
  WriteFile("preferences.json",
            R"({"masterVolume": 400, "engineVolume": -5, "stickSensitivity": 1, "padDeadZone": 99,
                "frameCap": 45, "hudScale": 10, "invertGunner": 7})");
  PlayerSettings s(dir, &log);
  EXPECT_FLOAT_EQ(s.values.masterVolume, 1.f);
  EXPECT_FLOAT_EQ(s.values.engineVolume, 0.f);
  EXPECT_FLOAT_EQ(s.values.stickSensitivity, 0.5f);
  EXPECT_FLOAT_EQ(s.values.padDeadZone, 0.5f);
  EXPECT_EQ(s.values.frameCap, 60);  // not one the panel offers
  EXPECT_FLOAT_EQ(s.values.hudScale, 0.75f);
  EXPECT_TRUE(s.values.invertGunner);
}

TEST_F(PlayerSettingsTest, ABrokenFileIsKeptAsideAndTheProgressFileStaysAsItWas) {
  WriteFile("settings.json", R"({"coinCount": 12})");
  // The array is never closed, so the text doesn't parse at all.
  WriteFile("preferences.json", "[1, 2");
  PlayerSettings s(dir, &log);
  EXPECT_EQ(s.values, Preferences{});
  int aside = 0;
  // rfind from position 0 can match only at the start of the name, so this is a prefix test; each
  // match adds 1.
  for (auto& e : std::filesystem::directory_iterator(dir))
    aside += e.path().filename().string().rfind("preferences.json.bad-", 0) == 0;
  EXPECT_EQ(aside, 1);
  SettingsStore progress(dir, &log);
  EXPECT_EQ(progress.GetInt("coinCount"), 12);
  // Saving must still work after a broken file was met, and leave one that loads.
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(PlayerSettings(dir, &log).values, Preferences{});
}

TEST_F(PlayerSettingsTest, BindingsSurviveARestartByTheirNames) {
  InputBindings b = InputBindings::Defaults();
  // Slots count from 0 here but from 1 in the file: slot 0 of Fire is written as bind.Fire.key1. A
  // refused binding ends the test, as the comparison below would prove nothing.
  ASSERT_TRUE(b.SetKey(Control::Fire, 0, SDLK_f));
  ASSERT_TRUE(b.SetButton(Control::SwitchView, 0, SDL_CONTROLLER_BUTTON_X));
  {
    PlayerSettings first(dir, &log);
    first.values.bindings = b;
    first.values.masterVolume = 0.5f;
    ASSERT_TRUE(first.Save());
  }
  std::ifstream in(dir / "preferences.json");
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"bind.Fire.key1\": \"F\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"bind.SwitchView.button1\": \"x\""), std::string::npos) << text;
  PlayerSettings second(dir, &log);
  EXPECT_EQ(second.values.bindings, b);
  EXPECT_FLOAT_EQ(second.values.masterVolume, 0.5f);
}

TEST_F(PlayerSettingsTest, ABadBindingFallsBackAloneAndTheRestOfTheFileStands) {
  // One binding of each sort: a name no key has, a key another control already holds, and a good
  // one. Only the first two keep their defaults.
  WriteFile("preferences.json",
            R"({"masterVolume": 40, "bind.Fire.key1": "Nope", "bind.Pause.key1": "V", "bind.Forward.key1": "I"})");
  PlayerSettings s(dir, &log);
  EXPECT_FLOAT_EQ(s.values.masterVolume, 0.4f);
  EXPECT_EQ(s.values.bindings.key(Control::Fire, 0), SDLK_SPACE);
  EXPECT_EQ(s.values.bindings.key(Control::Pause, 0), SDLK_ESCAPE);  // V switches the view
  EXPECT_EQ(s.values.bindings.key(Control::Forward, 0), SDLK_i);
  int aside = 0;
  for (auto& e : std::filesystem::directory_iterator(dir))
    aside += e.path().filename().string().find(".bad-") != std::string::npos;
  EXPECT_EQ(aside, 0) << "a bad name is not a broken file";
  // The progress file still holds whole numbers only: a text there is a broken file.
  WriteFile("settings.json", R"({"coinCount": "lots"})");
  // Opened after the count above, so nothing done about this broken file can change that count.
  SettingsStore progress(dir, &log);
  EXPECT_FALSE(progress.HasKey("coinCount"));
}

TEST(PreferencesShape, DeadZoneAndSensitivity) {
  struct Case {
    float length, deadZone, sensitivity, shaped;
  };
  // Length past the dead zone is stretched over what remains, then multiplied by the sensitivity
  // and capped at 1: (0.6 - 0.2) / (1 - 0.2) gives 0.5, while 0.8 * 2 stops at 1. A length equal
  // to the dead zone still gives 0.
  const Case cases[] = {
      {0.5f, 0.f, 1.f, 0.5f},   {0.1f, 0.2f, 1.f, 0.f},  {0.2f, 0.2f, 1.f, 0.f},
      {0.6f, 0.2f, 1.f, 0.5f},  {1.f, 0.2f, 1.f, 1.f},   {0.3f, 0.f, 2.f, 0.6f},
      {0.8f, 0.f, 2.f, 1.f},    {0.5f, 0.f, 0.5f, 0.25f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Preferences::Shape(c.length, c.deadZone, c.sensitivity), c.shaped, 1e-6)
        << c.length << " " << c.deadZone << " " << c.sensitivity;
}

TEST(MixerVolumes, MasterAndGroupVolumesScaleTheirOwnVoicesOnly) {
  // Every sample is 0.5, so the output shows the applied gain directly, whichever frame is read.
  // At 4800 samples neither clip runs out within the 64 frames mixed.
  AudioClip engine{"engine", std::vector<float>(4800, 0.5f), 48000, true};
  AudioClip shot{"gunshot", std::vector<float>(4800, 0.5f), 48000, false};
  struct Case {
    float master, effects, engineVolume;
    float engineOut, shotOut;  // left channel of each voice alone, at unit gain
  };
  const Case cases[] = {
      {1, 1, 1, 0.5f, 0.5f}, {0.5f, 1, 1, 0.25f, 0.25f}, {1, 0, 1, 0.5f, 0.f}, {1, 1, 0, 0.f, 0.5f}, {0, 1, 1, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    for (const AudioClip* clip : {&engine, &shot}) {
      // A new mixer for each clip, so that one voice sounds alone and nothing carries over between
      // cases.
      AudioMixer mixer(48000);
      mixer.SetVolumes(c.master, c.effects, c.engineVolume);
      mixer.Start(*clip, 1.f, 1.f, 1.f, clip->loop);
      // Left and right samples alternate, two floats a frame; index 2 * 32 is the left sample of
      // frame 32.
      float out[2 * 64];
      mixer.Mix(out, 64);
      float expected = clip == &engine ? c.engineOut : c.shotOut;
      // The soft limiter leaves small signals nearly alone; compare loosely.
      EXPECT_NEAR(out[2 * 32], expected, 0.03f) << clip->name << " master " << c.master;
    }
  }
}

}  // namespace player_settings_test
}  // namespace tl
