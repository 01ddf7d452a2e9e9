// A window left in its menu for 30 seconds plays itself on a copy of the progress; a key ends
// the demo and gives the menu back with the player's own progress untouched.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/VirtualDisplay.h"

namespace tl {
namespace attract_mode_test {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AttractMode, AnIdleMenuPlaysItselfOnACopyOfTheProgressUntilAKey) {
  if (!e2e::HasVirtualDisplay(true)) GTEST_SKIP() << "needs Xvfb and xdotool";
  fs::path dir = fs::temp_directory_path() / ("treadline-attract-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const std::string progress =
      R"({"currentLevel": 2, "coinCount": 77, "tutorial": 1, "damageLevel": 1, "armorLevel": 1, "wheelsLevel": 1, "reloadLevel": 1})";
  std::ofstream(dir / "data" / "settings.json") << progress;
  std::ofstream(dir / "go.sh") << "#!/bin/sh\n"
                               << "'" << TL_BINARY << "' --windowed --size 320x240 --scene 1 --seconds 48 --data-dir '"
                               << (dir / "data").string() << "' 2> '" << (dir / "err.txt").string() << "' &\n"
                               << "pid=$!\n"
                               << "win=$(xdotool search --sync --name Treadline | head -1)\n"
                               << "xdotool mousemove --window $win 160 60\n"
                               << "sleep 42; xdotool key space\n"  // ends the demo
                               << "wait $pid\n";
  std::string cmd = "SDL_AUDIODRIVER=dummy timeout 120 " + e2e::OnVirtualDisplay("640x480") + "sh '" +
                    (dir / "go.sh").string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(dir / "err.txt");
  std::string err = Read(dir / "err.txt");
  EXPECT_NE(err.find("attract mode: the game plays itself"), std::string::npos) << err;
  // The demo started a level (the analytics heard it), and the player's progress is as it was.
  EXPECT_NE(Read(dir / "data" / "analytics.jsonl").find("level_started"), std::string::npos);
  EXPECT_EQ(nlohmann::json::parse(Read(dir / "data" / "settings.json")), nlohmann::json::parse(progress));
  fs::remove_all(dir);
}

}  // namespace attract_mode_test
}  // namespace tl
