// The frame-cap preference in a real window under Xvfb: a timed run never draws more than the
// capped number of frames a second (5 % over at most), and draws that many within 5 % when the
// machine could go faster (twice the cap, uncapped, just before and just after the capped run): on a
// machine busy with other work (the whole suite runs in parallel) the lower bound cannot be told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/VirtualDisplay.h"

namespace tl {
namespace frame_cap_test {

namespace fs = std::filesystem;

// The frames a second a 4-second window run reports for its second half; -1 when it did not run.
double WindowFps(const fs::path& dir, int cap) {
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data" / "preferences.json") << "{\"frameCap\": " << cap << ", \"vsync\": 0}";
  std::string out = (dir / "out.txt").string();
  std::string cmd = "SDL_AUDIODRIVER=dummy timeout 120 " + e2e::OnVirtualDisplay("640x480") + "'" + std::string(TL_BINARY) +
                    "' --windowed --size 320x240 --scene 1 --seconds 4 --data-dir '" + (dir / "data").string() +
                    "' > '" + out + "' 2>&1";
  if (std::system(cmd.c_str()) != 0) return -1;
  std::ifstream in(out);
  std::string line;
  double fps = -1;
  while (std::getline(in, line)) {
    size_t at = line.find("frames in ");
    if (at == std::string::npos) continue;
    // The second half's rate: the first frames also load the scene.
    size_t semi = line.find("; ", at);
    if (semi != std::string::npos) fps = std::atof(line.c_str() + semi + 2);
  }
  return fps;
}

TEST(FrameCap, ATimedWindowRunHoldsTheCappedRate) {
  if (!e2e::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  fs::path dir = fs::temp_directory_path() / ("treadline-framecap-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  double before = WindowFps(dir / "before", 0);
  double capped = WindowFps(dir / "capped", 30);
  double after = WindowFps(dir / "after", 0);
  fs::remove_all(dir);
  ASSERT_GT(capped, 0) << "the capped run did not report its frames";
  ASSERT_GT(before, 0) << "the uncapped run did not report its frames";
  ASSERT_GT(after, 0) << "the uncapped run did not report its frames";
  EXPECT_LE(capped, 30.0 * 1.05) << "the cap let more frames through";
  double headroom = std::min(before, after);
  // Twice the cap on both sides: with less, a busy moment during the capped run alone pulls it under.
  if (headroom < 30 * 2.0) GTEST_SKIP() << "this machine drew only " << headroom << " fps uncapped: too busy to tell";
  EXPECT_GE(capped, 30.0 * 0.95) << "uncapped it drew " << before << " and " << after;
}

}  // namespace frame_cap_test
}  // namespace tl
