// The command line: what each accepted form sets, and that every bad form is refused with exit
// code 2 and a message naming the offending flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Options.h"

namespace tl {
namespace harness_options_test {

namespace fs = std::filesystem;

// Feeds argument lists to ParseCommandLine inside the test process and inspects the
// ParsedCommandLine it returns, so no game is started. The two table tests loop over their cases:
// one hands the parsed Options to a check of its own per case, the other searches err for a piece
// of text. The fixture supplies a real file on disk, because a scene or input path that does not
// exist is expected to be refused. SetUp has to run before the tables are built, since they copy
// that file's path into their arguments.
class HarnessOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the name, which works because TearDown removes the folder before
    // the next SetUp makes it again.
    dir_ = fs::temp_directory_path() / ("tl-harness-options-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // An empty JSON object is enough here. The same file is also passed to --input, so a case
    // passes only if parsing accepts the path without judging the contents.
    std::ofstream(SceneFile()) << "{}";
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string SceneFile() const { return (dir_ / "scene.json").string(); }
  // Puts a program name in front, since the parser expects the list laid out like argv, with the
  // first entry not being an option. The list is taken by value, so the insertion leaves the
  // caller's table row unchanged.
  static ParsedCommandLine Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "treadline");
    return ParseCommandLine(args);
  }
  fs::path dir_;
};

TEST_F(HarnessOptions, AcceptedFormsSetTheirValues) {
  struct Case {
    std::vector<std::string> args;
    // Receives the options only after the parse has been accepted. It returns void, which lets a
    // check use ASSERT macros; a failed one leaves the check, not the whole test.
    std::function<void(const Options&)> check;
  };
  const std::string scene = SceneFile();
  // Both spellings of a value are covered, "--frames 120" and "--frames=0", and zero frames is a
  // valid request. Where only seconds are given, the frame count is seconds times fps: 2 s at 30
  // fps is 60 frames, and 0.5 s at the default 60 fps is 30.
  const std::vector<Case> cases = {
      {{},
       [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_FALSE(o.fullscreen);
         EXPECT_EQ(o.width, 1280);
         EXPECT_EQ(o.height, 720);
         EXPECT_EQ(o.sceneIndex, 0);
         EXPECT_TRUE(o.sceneFile.empty());
       }},
      {{"--headless"},
       [](const Options& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.fps, 60);
         EXPECT_EQ(o.FrameCount(), 600);  // ten seconds unless told otherwise
         EXPECT_EQ(o.reportFile, "-");
         EXPECT_FALSE(o.WantsScreenshots());
       }},
      {{"--headless", "--frames", "120"}, [](const Options& o) { EXPECT_EQ(o.FrameCount(), 120); }},
      {{"--headless", "--frames=0"}, [](const Options& o) { EXPECT_EQ(o.FrameCount(), 0); }},
      {{"--headless", "--seconds", "2", "--fps", "30"}, [](const Options& o) { EXPECT_EQ(o.FrameCount(), 60); }},
      {{"--headless", "--seconds", "0.5"}, [](const Options& o) { EXPECT_EQ(o.FrameCount(), 30); }},
      {{"--size", "800x600"},
       [](const Options& o) {
         EXPECT_EQ(o.width, 800);
         EXPECT_EQ(o.height, 600);
       }},
      {{"--fullscreen"}, [](const Options& o) { EXPECT_TRUE(o.fullscreen); }},
      {{"--windowed"}, [](const Options& o) { EXPECT_FALSE(o.fullscreen); }},
      {{"--fixed-resolution"}, [](const Options& o) { EXPECT_TRUE(o.fixedResolution); }},
      {{"--headless", "--resolution-scale", "0.5"}, [](const Options& o) { EXPECT_FLOAT_EQ(o.resolutionScale, 0.5f); }},
      {{"--scene", "1"}, [](const Options& o) { EXPECT_EQ(o.sceneIndex, 1); }},
      {{"--headless", "--scene-file", scene}, [scene](const Options& o) { EXPECT_EQ(o.sceneFile, scene); }},
      {{"--headless", "--seed", "18446744073709551615"},
       [](const Options& o) { EXPECT_EQ(o.seed, 18446744073709551615ull); }},
      {{"--data-dir", "/tmp/somewhere", "--assets", "/tmp"},
       [](const Options& o) {
         // The data folder is accepted by name alone, while --assets is given a folder that exists
         // because a missing one is refused in the test of bad arguments.
         EXPECT_EQ(o.dataDir, "/tmp/somewhere");
         EXPECT_EQ(o.assetsDir, "/tmp");
       }},
      {{"--headless", "--watch", "Tank.speed", "--watch", "#Tank.position", "--watch", "a/b:C.d"},
       [](const Options& o) {
         // Stops this check before the indexing below could read past the end of a shorter list.
         ASSERT_EQ(o.watches.size(), 3u);
         // A repeated --watch adds to the list in command-line order, and text() gives each
         // expression back exactly as it was typed.
         EXPECT_EQ(o.watches[0].text(), "Tank.speed");
         EXPECT_EQ(o.watches[1].text(), "#Tank.position");
         EXPECT_EQ(o.watches[2].text(), "a/b:C.d");
       }},
      {{"--headless", "--report", "out.json", "--input", scene},
       [scene](const Options& o) {
         EXPECT_EQ(o.reportFile, "out.json");
         EXPECT_EQ(o.inputFile, scene);
       }},
      {{"--headless", "--screenshot", "last.png"},
       [](const Options& o) {
         EXPECT_EQ(o.screenshot, "last.png");
         EXPECT_TRUE(o.WantsScreenshots());
       }},
      {{"--headless", "--screenshot-every", "1.5", "--screenshot-dir", "shots"},
       [](const Options& o) {
         EXPECT_DOUBLE_EQ(o.screenshotEvery, 1.5);
         EXPECT_EQ(o.screenshotDir, "shots");
         // Either kind of screenshot request, the single last frame or the periodic ones, turns
         // WantsScreenshots on by itself.
         EXPECT_TRUE(o.WantsScreenshots());
       }},
      // A bench plays the game scene's level 20 unless told otherwise, in a window or headless.
      {{"--windowed", "--bench-frames", "300"},
       [](const Options& o) {
         EXPECT_EQ(o.benchFrames, 300);
         EXPECT_EQ(o.benchLevel, 20);
         // The bench moves the default scene from 0 to 1; the next case shows that an explicit
         // --scene 0 still wins.
         EXPECT_EQ(o.sceneIndex, 1);
       }},
      {{"--headless", "--bench-frames", "100", "--bench-level", "3", "--scene", "0"},
       [](const Options& o) {
         EXPECT_EQ(o.benchLevel, 3);
         EXPECT_EQ(o.sceneIndex, 0);
         // The warm-up frames come on top of the requested ones, so asking for 100 runs
         // kBenchWarmup + 100 frames.
         EXPECT_EQ(o.FrameCount(), Options::kBenchWarmup + 100);
       }},
  };
  for (auto& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    // The cases share the assertions below, so the joined arguments are attached to a failure to
    // tell which row it came from. The row without arguments shows an empty line.
    SCOPED_TRACE(line);
    ParsedCommandLine r = Parse(c.args);
    // A refused row ends the test here with the parser's message, because its options would not be
    // worth checking. The rows after it are then not tried.
    ASSERT_TRUE(r.run) << r.err;
    EXPECT_EQ(r.exitCode, 0);
    c.check(r.options);
  }
}

TEST_F(HarnessOptions, BadArgumentsExitWithUsageErrorNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    // Text that must appear somewhere in err. Rows that give a longer phrase, such as "--frames
    // needs --headless", pin the reason as well as the flag.
    std::string mentions;
  };
  const std::string scene = SceneFile();
  // Numeric flags are tried with text that is no number and with values out of range. For
  // --seconds that includes nan, inf and 1e300, the last being finite and positive but still
  // refused. Other rows pair flags that are each valid alone but contradict each other, such as
  // --frames with --seconds.
  const std::vector<Case> cases = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--frames", "10"}, "--frames needs --headless"},
      {{"--watch", "Tank.speed"}, "--watch needs --headless"},
      {{"--report", "-"}, "--report needs --headless"},
      {{"--screenshot", "a.png"}, "--screenshot needs --headless"},
      {{"--headless", "--windowed"}, "--windowed"},
      {{"--headless", "--autopilot", "--input", scene}, "--autopilot plays by itself"},
      {{"--input", scene}, "--input needs --headless (or --record)"},
      {{"--headless", "--fullscreen"}, "--fullscreen"},
      {{"--windowed", "--fullscreen"}, "--fullscreen"},
      {{"--headless", "--frames", "10", "--seconds", "1"}, "--seconds"},
      {{"--headless", "--frames", "-1"}, "--frames"},
      {{"--headless", "--frames", "ten"}, "--frames"},
      {{"--headless", "--seconds", "0"}, "--seconds"},
      {{"--headless", "--seconds", "nan"}, "--seconds"},
      {{"--headless", "--seconds", "-nan"}, "--seconds"},
      {{"--headless", "--seconds", "inf"}, "--seconds"},
      {{"--headless", "--seconds", "1e300"}, "--seconds"},
      {{"--headless", "--screenshot-every", "nan"}, "--screenshot-every"},
      {{"--headless", "--fps", "0"}, "--fps"},
      {{"--headless", "--fps", "100000"}, "--fps"},
      {{"--size", "big"}, "--size"},
      {{"--size", "0x720"}, "--size"},
      {{"--size", "1280x"}, "--size"},
      {{"--size", "-5x10"}, "--size"},
      {{"--scene", "-1"}, "--scene"},
      {{"--scene", "1", "--scene-file", scene}, "--scene"},
      {{"--headless", "--scene-file", "/no/such/scene.json"}, "/no/such/scene.json"},
      {{"--headless", "--input", "/no/such/input.txt"}, "/no/such/input.txt"},
      {{"--assets", "/no/such/assets"}, "/no/such/assets"},
      {{"--seed", "minus"}, "--seed"},
      {{"--headless", "--watch", "speed"}, "--watch \"speed\""},
      {{"--headless", "--watch", "Tank/Turret.speed"}, "Tank/Turret.speed"},
      {{"--headless", "--watch", "#.position"}, "#.position"},
      {{"--headless", "--report", ""}, "--report"},
      {{"--headless", "--screenshot-dir", "shots"}, "--screenshot-every"},
      {{"--headless", "--screenshot-every", "0"}, "--screenshot-every"},
      {{"--bench-frames", "0"}, "--bench-frames"},
      {{"--headless", "--bench-frames", "10", "--frames", "10"}, "--frames"},
      {{"--bench-level", "5"}, "--bench-frames"},
      {{"--headless", "--fixed-resolution"}, "--fixed-resolution"},
      {{"--headless", "--resolution-scale", "0.1"}, "--resolution-scale"},
      {{"--headless", "--resolution-scale", "nan"}, "--resolution-scale"},
      {{"--resolution-scale", "0.5", "--fixed-resolution"}, "--resolution-scale"},
  };
  for (auto& c : cases) {
    std::string line;
    for (auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ParsedCommandLine r = Parse(c.args);
    // These are EXPECT checks, so one wrongly accepted row does not hide the results of the rows
    // after it.
    EXPECT_FALSE(r.run);
    // Code 2 is kept for a bad command line; a run that was accepted and then failed exits with 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    // Besides naming the problem, each message has to point the user to --help.
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

TEST_F(HarnessOptions, HelpAndVersionPrintAndExitZero) {
  ParsedCommandLine help = Parse({"--help"});
  // Help is not an error but still means that nothing should be played, so run is false while the
  // exit code stays 0.
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exitCode, 0);
  // Only a selection of flags is checked, so adding a flag to the program does not by itself
  // require a change here.
  for (const char* flag : {"--headless", "--scene-file", "--frames", "--watch", "--report", "--screenshot-every",
                           "--input", "--fullscreen", "--version"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  EXPECT_TRUE(help.err.empty());

  ParsedCommandLine version = Parse({"--version"});
  EXPECT_FALSE(version.run);
  EXPECT_EQ(version.exitCode, 0);
  // Compared as a whole, so an extra word or a missing newline fails the test.
  EXPECT_EQ(version.out, std::string("treadline ") + TL_VERSION + "\n");
}

}  // namespace harness_options_test
}  // namespace tl
