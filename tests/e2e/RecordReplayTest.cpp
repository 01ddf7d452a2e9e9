// A recorded game replays to the same end: `--record` writes the input (pointer, keys, a
// controller's axes and buttons) with the seed, the frame rate, the size, the starting progress
// and preferences in its header, and `--headless --input` of that file alone reaches the same
// watch values. Recorded headless from a script, and in a real window on a virtual display driven by
// xdotool with a controller's axes played alongside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/VirtualDisplay.h"

namespace tl {
namespace record_replay_test {

namespace fs = std::filesystem;

const char* kWatches =
    " --watch '#TankController.position' --watch '#TankController.rotation' --watch TankController.currentSpeed"
    " --watch TankController.currentTurretAngle --watch GameManager.fpsView --watch GameManager.mainGameIsRunning"
    " --watch EnemySpawner.spawnCount --watch GameManager.coinCount";

class RecordReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("treadline-record-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    // A veteran with some coins and a preference of their own, so that the header has to carry both.
    std::ofstream(dir / "data" / "settings.json")
        << R"({"currentLevel": 2, "coinCount": 310, "damageLevel": 1, "armorLevel": 1, "wheelsLevel": 1, "reloadLevel": 1, "tutorial": 1})";
    std::ofstream(dir / "data" / "preferences.json") << R"({"invertGunner": 1, "stickSensitivity": 150})";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Read(const fs::path& p) const {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  int Run(const std::string& args, const std::string& out) const {
    return std::system(("timeout 250 '" + std::string(TL_BINARY) + "' " + args + " > '" + (dir / out).string() + "' 2>&1").c_str());
  }
  // Replays the recording alone (no --data-dir: it must not need the one it was made in).
  nlohmann::json Replay() const {
    int code = Run("--headless --input '" + (dir / "rec.txt").string() + "'" + kWatches + " --report '" +
                       (dir / "replay.json").string() + "'",
                   "replay.txt");
    EXPECT_EQ(code, 0) << Read(dir / "replay.txt");
    return nlohmann::json::parse(Read(dir / "replay.json"));
  }
  fs::path dir;
};

TEST_F(RecordReplay, AHeadlessRecordingReplaysToTheSameReport) {
  std::ofstream(dir / "play.txt") << "0.3 click MenuCanvas/PlayBtn\n"
                                     "1.0 key w down\n1.6 axis leftx 0.8\n2.2 axis leftx 0\n2.4 key w up\n"
                                     "2.6 down 300 250\n2.8 move 360 420\n3.4 up\n"
                                     "3.5 key space down\n3.6 key space up\n"
                                     "3.8 button y down\n3.9 button y up\n4.0 axis lefty -0.9\n4.6 axis lefty 0\n"
                                     "5.0 axis righttrigger 1\n5.1 axis righttrigger 0\n";
  ASSERT_EQ(Run("--headless --scene 1 --seconds 7 --seed 9 --data-dir '" + (dir / "data").string() + "' --input '" +
                    (dir / "play.txt").string() + "' --record '" + (dir / "rec.txt").string() + "'" + kWatches +
                    " --report '" + (dir / "played.json").string() + "'",
                "played.txt"),
            0)
      << Read(dir / "played.txt");
  nlohmann::json played = nlohmann::json::parse(Read(dir / "played.json"));
  std::string rec = Read(dir / "rec.txt");
  for (const char* line : {"#! seed 9", "#! fps 60", "#! scene 1", "\"coinCount\":310", "\"invertGunner\":1", "axis leftx 0.8",
                           "button y down", "axis righttrigger 1", "#! frames 420"})
    EXPECT_NE(rec.find(line), std::string::npos) << line << "\n" << rec;
  EXPECT_EQ(played["watch"]["GameManager.fpsView"], true);  // the pad's Y switched the view
  EXPECT_NE(played["watch"]["TankController.currentTurretAngle"], 0.0);  // and its stick tipped the gun

  nlohmann::json replayed = Replay();
  EXPECT_EQ(replayed["frames"], played["frames"]);
  EXPECT_EQ(replayed["watch"], played["watch"]);
  // The replay played in a folder of its own: the recording's data directory is as it was.
  EXPECT_EQ(nlohmann::json::parse(Read(dir / "data" / "preferences.json"))["stickSensitivity"], 150);
}

TEST_F(RecordReplay, AGameRecordedInAWindowReplaysHeadlessToTheSameWatchValues) {
  if (!e2e::HasVirtualDisplay(true)) GTEST_SKIP() << "needs Xvfb and xdotool";
  // The play button and a controller's stick are played by a script alongside the player's keys
  // and pointer (a script's click finds the button however long the window takes to show).
  // The click waits for the pointer's move into the window: a real pointer moved between the
  // script's press and its release draws the release off the button, and the level never
  // starts. A recording's game time runs no faster than real time (the frame cap holds it), and
  // the move comes as soon as the window shows, so 1.5 s of play leaves it ample time.
  std::ofstream(dir / "pad.txt") << "1.5 click MenuCanvas/PlayBtn\n1.6 axis leftx 0.7\n1.7 axis leftx 0\n";
  std::ofstream(dir / "drive.sh")
      << "#!/bin/sh\n"
      << "'" << TL_BINARY << "' --windowed --scene 1 --seed 4 --data-dir '" << (dir / "data").string() << "' --record '"
      << (dir / "rec.txt").string() << "' --input '" << (dir / "pad.txt").string() << "'" << kWatches << " --report '"
      << (dir / "window.json").string() << "' &\n"
      << "pid=$!\n"
      << "win=$(xdotool search --sync --name Treadline | head -1)\n"
      // The pointer goes into the window first: with no window manager the keyboard follows it.
      << "xdotool mousemove --window $win 640 300\n"
      // The level has started (the script pressed play): the window is live and taking input.
      << "n=0; until grep -q level_started '" << (dir / "data" / "analytics.jsonl").string()
      << "' 2>/dev/null || [ $n -gt 600 ]; do sleep 0.1; n=$((n+1)); done\n"
      << "sleep 0.5\n"
      << "xdotool keydown w; sleep 1.5; xdotool keyup w\n"
      << "xdotool mousemove --window $win 300 470; xdotool mousedown 1; sleep 0.3; xdotool mousemove --window $win 340 300;"
         " sleep 0.8; xdotool mouseup 1\n"
      << "xdotool key space; sleep 0.3; xdotool key v; sleep 0.5\n"
      << "xdotool key Escape; sleep 0.5; xdotool key q\n"  // the pause menu's quit
      << "wait $pid\n";
  std::string cmd = "timeout 200 " + e2e::OnVirtualDisplay("1280x720") + "sh '" + (dir / "drive.sh").string() + "' > '" +
                    (dir / "window.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(dir / "window.txt");
  nlohmann::json played = nlohmann::json::parse(Read(dir / "window.json"));
  std::string rec = Read(dir / "rec.txt");
  // What xdotool typed and the script's stick. (How many frames a held key spans depends on how
  // fast the loaded machine draws; that the replay matches is what counts.)
  for (const char* line : {"key Space down", "key Escape down", "key Q down", "down ", "axis leftx 0.69999"})
    EXPECT_NE(rec.find(line), std::string::npos) << line << "\n" << rec;
  EXPECT_EQ(played["watch"]["GameManager.mainGameIsRunning"], true) << rec << Read(dir / "window.txt");

  nlohmann::json replayed = Replay();
  EXPECT_EQ(replayed["frames"], played["frames"]);
  EXPECT_EQ(replayed["watch"], played["watch"]);
}

}  // namespace record_replay_test
}  // namespace tl
