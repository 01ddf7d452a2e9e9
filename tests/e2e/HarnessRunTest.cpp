// Whole runs of the program: the real binary on small scene files written to a temp folder (its
// report, its exit status and messages, screenshots, the fall-back demo without a display), and
// in-process runs through RunApp where the scene needs test components (script calls, determinism).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/App.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/core/TypeBuilder.h"
#include "engine/store/SettingsStore.h"
#include "tests/e2e/VirtualDisplay.h"

namespace tl {
namespace harness_run_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Counts the script's calls: Ping takes nothing, Add an integer.
struct HarnessCounter : Behaviour {
  // Ping adds 1 and Add adds its argument, so one total shows whether a mix of calls took place.
  int count = 0;
  int lastArgument = 0;
  // Stays at -1 until Ping runs. Add leaves it alone, so it keeps the frame of the latest Ping
  // even when an Add follows.
  int calledAtFrame = -1;
  void Ping() {
    ++count;
    calledAtFrame = int(scene().time.frameCount);
  }
  void Add(int n) {
    count += n;
    lastArgument = n;
  }
  // The names given here are the ones that watch expressions, input scripts and a scene's button
  // use after the dot, as in HarnessCounter.count or HarnessCounter.Add. Renaming one means
  // changing the strings in the tests too.
  static void Describe(TypeBuilder<HarnessCounter>& t) {
    t.Field("count", &HarnessCounter::count);
    t.Field("lastArgument", &HarnessCounter::lastArgument);
    t.Field("calledAtFrame", &HarnessCounter::calledAtFrame);
    t.Op("Ping", &HarnessCounter::Ping);
    t.Op("Add", &HarnessCounter::Add);
  }
};

// Drifts by the scene's random generator every frame, and climbs while the pointer is held: where
// it ends up follows from the seed and the input script.
struct HarnessWanderer : Component {
  void Update() override {
    // The braces matter: a braced list is evaluated left to right, so x takes the first random
    // number and z the second. Passing them as ordinary function arguments would leave that order
    // to the compiler, and the path drawn from a seed could differ between builds.
    Vec3 step{scene().random.Range(-1.f, 1.f), 0.f, scene().random.Range(-1.f, 1.f)};
    // The engine may have no input, hence the null check. While the pointer is held the climb is a
    // fixed 1 before scaling, so height depends on the script alone and not on the seed.
    if (Input* in = scene().engine().input; in && in->GetPointer()) step.y = 1.f;
    // Each frame moves at most 0.1 along each world axis, so 30 held frames raise the object by 3.
    transform().Translate(step * 0.1f, Transform::Space::World);
  }
};

// What a finished child process left behind. The code is -1 when the process did not exit by
// itself, for example when a signal ended it.
struct RunResult {
  int code = -1;
  std::string out, err;
};

// A file that cannot be opened yields an empty string, so a missing report shows up later as a
// parse failure. Binary mode keeps the bytes as they are, which the PNG check and the
// byte-for-byte report comparison rely on.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Makes one shell word of any text by wrapping it in single quotes. A quote inside has to close
// the string, add an escaped quote and open it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// For runs that open OpenGL. Mesa's driver is unloaded at exit with a few allocations of its own
// still held, which the leak checker of a sanitizer build cannot attribute to any code of ours.
const std::string kGlRun = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";

// Gives each test a folder of its own and two ways to run the program in it. RunBinary starts the
// real executable through the shell and captures both output streams; RunInProcess calls RunApp
// directly. Tests hand results over through files in that folder, with Write creating inputs and
// ReadFile collecting reports.
class HarnessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registration reaches only this process, so scenes using these types must go through
    // RunInProcess; the separate binary would not know them. SetUp runs before each test, so the
    // same names are registered repeatedly.
    RegisterType<HarnessCounter>("HarnessCounter");
    RegisterType<HarnessWanderer>("HarnessWanderer");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tl-harness-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an earlier, interrupted process with the same id may have left, so that a stale
    // report cannot be taken for a new one.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates missing parent folders, replaces a file of the same name and returns the full path,
  // ready to use as an argument. The stream is a temporary that closes at the end of its
  // statement, so the text is on disk before a run can read it.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // The real binary; `env` goes before it on the shell line ("env -u DISPLAY ...").
  RunResult RunBinary(const std::vector<std::string>& args, const std::string& env = "") {
    // A hung run is ended after 300 seconds and then fails its exit code check, instead of
    // blocking the whole test program.
    std::string cmd = env + " timeout 300 " + Quote(TL_BINARY);
    for (auto& a : args) cmd += " " + Quote(a);
    fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    // The streams go to separate files because a headless run prints its report on standard
    // output; messages mixed into it would break the JSON.
    cmd += " > " + Quote(out.string()) + " 2> " + Quote(err.string());
    int status = std::system(cmd.c_str());
    RunResult r;
    // std::system returns a wait status, not the exit code itself, so the code has to be
    // extracted. WEXITSTATUS has a meaning only if WIFEXITED holds.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  // In this process, so that the test components above are known to the loader.
  int RunInProcess(std::vector<std::string> args) {
    // Must come before the pointers are collected: inserting moves the strings, and pointers taken
    // earlier would no longer be valid.
    args.insert(args.begin(), "treadline");
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which therefore has to stay alive and
    // unchanged until RunApp returns.
    for (auto& a : args) argv.push_back(a.data());
    return RunApp(int(argv.size()), argv.data());
  }

  fs::path dir_;
};

// A small scene with something for each kind of watch expression: a component with fields, a
// tagged object at a known position, and an inactive child reached by its path.
const char* kSpeakerScene = R"({
  "name": "HarnessFixture",
  "objects": [
    {"name": "Speaker", "tag": "Prop", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "AudioSource", "clip": "click", "volume": 0.25}]},
    {"name": "Base", "children": [{"name": "Flag", "position": [0, 5, 0], "active": false}]}
  ]
})";

TEST_F(HarnessRun, SceneFileRunPrintsItsReport) {
  std::string scene = Write("scene.json", kSpeakerScene);
  RunResult r = RunBinary({"--headless",
                           "--scene-file",
                           scene,
                           "--frames",
                           "120",
                           "--data-dir",
                           Path("data"),
                           "--watch",
                           "AudioSource.volume",
                           "--watch",
                           "#AudioSource.position",
                           "--watch",
                           "Speaker:AudioSource.clip",
                           "--watch",
                           "Speaker.tag",
                           "--watch",
                           "Base/Flag.active",
                           "--watch",
                           "Base/Missing.position",
                           "--report",
                           "-"});
  // Checked first, because json::parse throws on text that is no JSON and would hide the reason
  // held in err.
  ASSERT_EQ(r.code, 0) << r.err;
  json report = json::parse(r.out);  // nothing but the report on standard output
  EXPECT_EQ(report["frames"], 120);
  // 120 frames at the default 60 per second make 2 seconds of game time.
  EXPECT_DOUBLE_EQ(report["time"].get<double>(), 2.0);
  EXPECT_EQ(report["scene"], "HarnessFixture");
  // A scene loaded from a file has no place among the numbered scenes, which the report shows as
  // -1.
  EXPECT_EQ(report["sceneIndex"], -1);
  EXPECT_TRUE(report["log"].is_array());
  EXPECT_EQ(report["errors"], json::array());
  const json& w = report["watch"];
  // 0.25 has an exact binary form, so plain equality holds even if the value passes through a
  // float.
  EXPECT_EQ(w["AudioSource.volume"], 0.25);
  // With a leading # the expression reads from the object that carries the component, here the
  // Speaker's position, and not from the component's own fields.
  EXPECT_EQ(w["#AudioSource.position"], json({1.0, 2.0, 3.0}));
  EXPECT_EQ(w["Speaker:AudioSource.clip"], "click");
  EXPECT_EQ(w["Speaker.tag"], "Prop");
  // An inactive object is still found by its path.
  EXPECT_EQ(w["Base/Flag.active"], false);
  // Watching an object that does not exist gives null and is no error: this run exits with 0 and
  // its error list is empty.
  EXPECT_TRUE(w["Base/Missing.position"].is_null());
}

TEST_F(HarnessRun, FailingRunsSayWhyAndExitNonZero) {
  struct Case {
    std::string name;
    std::string sceneText;  // written to bad.json when not empty
    std::vector<std::string> args;
    int code;
    // Each of these must appear in err. The last one must also appear in the report's errors, so
    // the order matters: put the text that best identifies the failure at the end.
    std::vector<std::string> mentions;
  };
  const std::string bad = Path("bad.json");
  // Code 1 marks a run whose command line was accepted but whose scene, input script or assets
  // could not be loaded. Code 2 marks a command line that was refused, so nothing was loaded at
  // all.
  const std::vector<Case> cases = {
      {"dangling reference",
       R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [{"type": "RectTransform"}, {"type": "Button", "target": "Nowhere"}]}]}]})",
       {},
       1,
       {"bad.json", "Canvas/Play", "Button.target", "Nowhere"}},
      {"unknown component type",
       R"({"objects": [{"name": "Thing", "components": [{"type": "NoSuchThing"}]}]})",
       {},
       1,
       {"bad.json", "Thing", "NoSuchThing"}},
      {"wrong field type",
       R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource", "volume": "loud"}]}]})",
       {},
       1,
       {"bad.json", "Speaker", "AudioSource.volume", "loud"}},
      {"not JSON", R"({"objects": [)", {}, 1, {"bad.json"}},
      {"input script with a bad line",
       kSpeakerScene,
       {"--input", Write("bad-input.txt", "0.5 jump 3\n")},
       1,
       {"bad-input.txt", "line 1", "jump"}},
      {"assets folder without scenes", "", {"--assets", dir_.string(), "--scene", "0"}, 1, {"assets"}},
      {"harness flag without --headless", "", {"--frames", "5"}, 2, {"--frames", "--headless"}},
      {"unknown flag", "", {"--tank-colour", "red"}, 2, {"--tank-colour"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Rows without scene text get no --scene-file, so the flags in their own args decide what
    // happens.
    if (!c.sceneText.empty()) {
      Write("bad.json", c.sceneText);
      args.insert(args.end(), {"--scene-file", bad});
    }
    // Rows expecting code 2 keep their arguments as written, since the absence of --headless is
    // what one of them is about.
    if (c.code == 1) args.insert(args.begin(), "--headless");
    args.insert(args.end(), {"--data-dir", Path("data")});
    RunResult r = RunBinary(args);
    EXPECT_EQ(r.code, c.code) << r.err;
    for (auto& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << "no \"" << m << "\" in:\n" << r.err;
    if (c.code == 2) {
      EXPECT_EQ(r.out, "");  // a bad argument: no run, no report
      continue;
    }
    // A run that never started still writes its report, and its errors say why.
    json report = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(report.is_discarded()) << r.out;
    EXPECT_EQ(report["frames"], 0);
    ASSERT_FALSE(report["errors"].empty()) << r.out;
    // dump() escapes quotes and backslashes, so a last mention containing either would not be
    // found in this text.
    EXPECT_NE(report["errors"].dump().find(c.mentions.back()), std::string::npos) << r.out;
  }
}

// Saves every frame, the way progress is saved after each change.
struct HarnessSaver : Component {
  int saves = 0;
  void Update() override {
    // Each frame stores a new number before saving, so there is a changed value to write every
    // time. The counter rises whether or not the save succeeds, which lets it show that play
    // continued.
    if (SettingsStore* store = scene().engine().settings) {
      store->SetInt("saves", ++saves);
      store->Save();
    }
  }
  static void Describe(TypeBuilder<HarnessSaver>& t) { t.Field("saves", &HarnessSaver::saves); }
};

TEST_F(HarnessRun, FailingSavesAreReportedOnceAndThePlayGoesOn) {
  // Registered here because only this test's scene uses the type.
  RegisterType<HarnessSaver>("HarnessSaver");
  std::string scene = Write("scene.json", R"({"name": "Saves", "objects": [
      {"name": "Saver", "components": [{"type": "HarnessSaver"}]}]})");
  // The temp file of this process's saves cannot be created: a folder holds its name.
  fs::create_directories(dir_ / "data" / ("settings.json.tmp-" + std::to_string(::getpid())) / "keep");
  std::string report = Path("report.json");
  // This has to run in the test's own process: the blocked file name contains this process's id,
  // and a separate binary would use another id and save without trouble.
  int code = RunInProcess({"--headless", "--scene-file", scene, "--frames", "30", "--data-dir", Path("data"), "--watch",
                           "HarnessSaver.saves", "--report", report});
  EXPECT_EQ(code, 1) << "a run whose saves failed fails";
  json r = json::parse(ReadFile(report));
  EXPECT_EQ(r["frames"], 30);
  EXPECT_EQ(r["watch"]["HarnessSaver.saves"], 30) << "play went on";
  // Thirty frames mean thirty attempts to save, yet the report must hold a single error.
  ASSERT_EQ(r["errors"].size(), 1u) << r.dump();
  EXPECT_NE(r["errors"][0].get<std::string>().find("settings: cannot create"), std::string::npos) << r["errors"][0];
  int lines = 0;
  // The comparison yields true or false and is added as 1 or 0, so lines counts the log entries
  // that contain the message.
  for (auto& line : r["log"]) lines += line.get<std::string>().find("settings: cannot create") != std::string::npos;
  EXPECT_EQ(lines, 1) << "once, not once per save";
}

TEST_F(HarnessRun, ReportIsWrittenWhenTextIsNotUtf8) {
  // The scene file's name is not UTF-8; its load error quotes it in the log and the errors.
  std::string scene = Write("bad\xff\xfe.json", R"({"objects": [)");
  std::string report = Path("report.json");
  // The report goes to a file because reading it back is the point: JSON text must be valid UTF-8,
  // and the JSON library by default throws when asked to write a string that is not.
  RunResult r = RunBinary({"--headless", "--scene-file", scene, "--data-dir", Path("data"), "--report", report});
  EXPECT_EQ(r.code, 1) << r.err;
  json j = json::parse(ReadFile(report), nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << ReadFile(report);
  ASSERT_FALSE(j["errors"].empty());
  std::string error = j["errors"][0].get<std::string>();
  // Each of the two invalid bytes is replaced by U+FFFD, whose UTF-8 form is EF BF BD, while the
  // rest of the name stays readable.
  EXPECT_NE(error.find("bad\xEF\xBF\xBD\xEF\xBF\xBD.json"), std::string::npos) << error;
}

TEST_F(HarnessRun, HelpAndVersionGoToStandardOutput) {
  RunResult help = RunBinary({"--help"});
  EXPECT_EQ(help.code, 0);
  // Complements the parser's own test by showing that the text really reaches standard output of
  // the finished program.
  EXPECT_NE(help.out.find("Usage: treadline"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--headless"), std::string::npos);
  RunResult version = RunBinary({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, std::string("treadline ") + TL_VERSION + "\n");
}

TEST_F(HarnessRun, ScriptCallsRunAndABadCallFailsTheRunAtTheEnd) {
  std::string scene = Write("scene.json", R"({"name": "Calls", "objects": [
      {"name": "Counter", "components": [{"type": "HarnessCounter"}]}]})");
  // The script's first line starts with # and is expected to be skipped. The two calls are due at
  // 0.5 s and 0.6 s, well inside the 60 frames, which last one second.
  std::string input =
      Write("input.txt", "# calls by name\n0.5 call HarnessCounter.Ping\n0.6 call HarnessCounter.Add 4\n");
  std::string report = Path("report.json");
  int code = RunInProcess({"--headless", "--scene-file", scene, "--frames", "60", "--data-dir", Path("data"), "--input",
                           input, "--watch", "HarnessCounter.count", "--watch", "HarnessCounter.lastArgument",
                           "--watch", "HarnessCounter.calledAtFrame", "--report", report});
  EXPECT_EQ(code, 0);
  json r = json::parse(ReadFile(report));
  // One from Ping plus four from Add.
  EXPECT_EQ(r["watch"]["HarnessCounter.count"], 5);
  EXPECT_EQ(r["watch"]["HarnessCounter.lastArgument"], 4);
  // Due at 0.5 s: played in the 30th frame at 60 frames a second, whose frame count reads 29.
  EXPECT_EQ(r["watch"]["HarnessCounter.calledAtFrame"], 29);

  struct Case {
    std::string line;
    std::string message;
  };
  // Each row fails at a different step: an unknown operation, an unknown type, a known type
  // without an instance in the scene, a missing argument and an unwanted one.
  const std::vector<Case> bad = {
      {"call HarnessCounter.Fly", "HarnessCounter has no operation Fly"},
      {"call Nobody.Ping", "no component type is named Nobody"},
      {"call AudioSource.Play", "the scene has no AudioSource"},
      {"call HarnessCounter.Add", "takes an integer"},
      {"call HarnessCounter.Ping 3", "takes no argument"},
  };
  for (auto& c : bad) {
    SCOPED_TRACE(c.line);
    // The good call after the bad one still happens: the run goes on to its end.
    Write("bad-input.txt", "0.1 " + c.line + "\n0.2 call HarnessCounter.Ping\n");
    int status =
        RunInProcess({"--headless", "--scene-file", scene, "--frames", "30", "--data-dir", Path("data"), "--input",
                      Path("bad-input.txt"), "--watch", "HarnessCounter.count", "--report", report});
    EXPECT_EQ(status, 1);
    json b = json::parse(ReadFile(report));
    EXPECT_EQ(b["frames"], 30);
    // Only the good call counts. Each run loads the scene again, so the counter starts from 0, and
    // a Ping wrongly run with its extra argument would make this 2.
    EXPECT_EQ(b["watch"]["HarnessCounter.count"], 1);
    ASSERT_EQ(b["errors"].size(), 1u) << b.dump();
    // The message is looked for in the one recorded error, and the size check above makes reading
    // the first entry valid.
    EXPECT_NE(b["errors"][0].get<std::string>().find(c.message), std::string::npos) << b["errors"][0];
    EXPECT_NE(b["log"].dump().find(c.message), std::string::npos) << "the log has it too";
  }
}

TEST_F(HarnessRun, ClicksPressWidgetsByPathAndAMissingOneFailsTheRun) {
  std::string scene = Write("ui.json", R"({"name": "Menu", "objects": [
      {"name": "Counter", "components": [{"type": "HarnessCounter"}]},
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Play", "components": [
          {"type": "RectTransform", "anchoredPosition": [150, -100], "sizeDelta": [200, 80]},
          {"type": "Image"},
          {"type": "Button", "target": "Counter", "call": "HarnessCounter.Add", "argument": 3, "hasArgument": true}]},
        {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
  std::string report = Path("report.json");
  // Both runs use the same file names. Write replaces the script, and the report is parsed right
  // after each run, before the next one can overwrite it.
  auto run = [&](const std::string& script) {
    Write("input.txt", script);
    return RunInProcess({"--headless", "--scene-file", scene, "--frames", "60", "--data-dir", Path("data"), "--input",
                         Path("input.txt"), "--watch", "HarnessCounter.count", "--report", report});
  };
  EXPECT_EQ(run("0.2 click Canvas/Play\n0.4 click Canvas/Play\n"), 0);
  json r = json::parse(ReadFile(report));
  // The button calls HarnessCounter.Add with 3, so two clicks make 6.
  EXPECT_EQ(r["watch"]["HarnessCounter.count"], 6);
  EXPECT_EQ(r["errors"], json::array());

  // An inactive widget and one that does not exist are treated alike. The good click comes last to
  // show that the earlier failures do not stop the script.
  EXPECT_EQ(run("0.2 click Canvas/Hidden\n0.3 click Canvas/Nothing\n0.4 click Canvas/Play\n"), 1);
  r = json::parse(ReadFile(report));
  EXPECT_EQ(r["frames"], 60);
  EXPECT_EQ(r["watch"]["HarnessCounter.count"], 3);
  // The whole list is compared, so there must be exactly these two errors, in the order of the
  // script.
  EXPECT_EQ(r["errors"],
            json({"click Canvas/Hidden: no such widget on screen", "click Canvas/Nothing: no such widget on screen"}));
}

TEST_F(HarnessRun, SameSeedAndInputGiveTheSameReport) {
  std::string scene = Write("scene.json", R"({"name": "Drift", "objects": [
      {"name": "Wanderer", "components": [{"type": "HarnessWanderer"}]}]})");
  std::string input = Write("input.txt", "0.3 down 10 10\n0.8 up\n");
  // Each run gets its own report and data folder, so nothing saved by one can influence the next.
  // Seed and input are then the only things meant to decide the outcome.
  auto run = [&](const std::string& seed, const std::string& name) {
    std::string report = Path(name + ".json");
    int code = RunInProcess({"--headless", "--scene-file", scene, "--seconds", "2", "--seed", seed, "--data-dir",
                             Path("data-" + name), "--input", input, "--watch", "#HarnessWanderer.position", "--report",
                             report});
    EXPECT_EQ(code, 0);
    return ReadFile(report);
  };
  std::string first = run("7", "first"), second = run("7", "second"), other = run("8", "other");
  // Compares the raw text, not parsed values. The report must therefore hold nothing that changes
  // between equal runs, such as the clock time or the data path, which differs here.
  EXPECT_EQ(first, second);
  json a = json::parse(first), b = json::parse(other);
  // Only the watched position is compared, since other parts of the two reports may well be equal.
  EXPECT_NE(a["watch"], b["watch"]) << "another seed must give another run";
  // The pointer was held for half a second: the script's input reached the scene.
  EXPECT_GT(a["watch"]["#HarnessWanderer.position"][1].get<double>(), 2.5);
}

TEST_F(HarnessRun, ScreenshotsAreWrittenAndListed) {
  std::string scene = Write("view.json", R"({"name": "View", "objects": [
      {"name": "Camera", "position": [0, 2, -6], "components": [{"type": "Camera"}]},
      {"name": "Box", "components": [{"type": "MeshRenderer"}]}]})");
  // At 60 frames per second 0.25 s is 15 frames, so a run of 30 frames saves frames 15 and 30, and
  // then the separate last image.
  RunResult r = RunBinary({"--headless", "--scene-file", scene, "--frames", "30", "--size", "320x240", "--data-dir",
                           Path("data"), "--screenshot-every", "0.25", "--screenshot-dir", Path("shots"),
                           "--screenshot", Path("last.png"), "--report", Path("report.json")},
                          kGlRun);
  // A machine without offscreen OpenGL cannot render, so the test is skipped. This must come
  // before the exit code check, which would otherwise report a failure.
  if (r.err.find("screenshots need offscreen OpenGL") != std::string::npos) GTEST_SKIP() << r.err;
  ASSERT_EQ(r.code, 0) << r.err;
  json report = json::parse(ReadFile(Path("report.json")));
  const std::vector<std::string> expected = {Path("shots/frame-000015.png"), Path("shots/frame-000030.png"),
                                             Path("last.png")};
  // The order is part of the check: periodic screenshots in the order of their frames, then the
  // one from --screenshot.
  EXPECT_EQ(report["screenshots"], json(expected));
  for (auto& file : expected) {
    std::string png = ReadFile(file);
    // A PNG file begins with an 8-byte signature, so a real image is longer than that. Stopping
    // here also keeps substr from throwing on an empty file.
    ASSERT_GT(png.size(), 8u) << file;
    // The letters PNG are bytes 1 to 3 of the signature; byte 0 is not a letter.
    EXPECT_EQ(png.substr(1, 3), "PNG") << file;
  }
  EXPECT_NE(r.err.find(Path("shots")), std::string::npos) << "says where they went: " << r.err;
  EXPECT_NE(r.err.find(Path("last.png")), std::string::npos) << r.err;
}

TEST_F(HarnessRun, WithoutADisplayTheDemoRunsHeadlessAndSaysWhereItsScreenshotsAre) {
  std::string scene = Write("scene.json", kSpeakerScene);
  // Both display variables are removed so that neither X11 nor Wayland can be found, whatever
  // desktop the tests run on. No --headless is given, as the program has to fall back to it by
  // itself.
  RunResult r = RunBinary({"--scene-file", scene, "--size", "160x120", "--data-dir", Path("data")},
                          "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + kGlRun);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("no display available"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  // No screenshot folder was requested, so the demo picks one below the data folder and has to
  // name it in its message.
  fs::path shots = dir_ / "data" / "screenshots" / "demo";
  EXPECT_NE(r.err.find(shots.string()), std::string::npos) << r.err;
  int pngs = 0;
  // Iterating over a missing folder would throw. With this check the count stays 0 and the
  // expectation below fails in the ordinary way.
  if (fs::is_directory(shots))
    for (auto& e : fs::directory_iterator(shots)) pngs += e.path().extension() == ".png";
  EXPECT_GT(pngs, 0);
  EXPECT_EQ(r.out, "");  // the demo writes no report
}

TEST_F(HarnessRun, WindowedRunQuitsCleanlyWhenAskedTo) {
  // Opening a real window needs a display, which the test creates with Xvfb where it is installed.
  if (!e2e::HasVirtualDisplay()) GTEST_SKIP() << "Xvfb is not installed";
  std::string scene = Write("scene.json", kSpeakerScene);
  // SDL turns SIGTERM into a quit event, as closing the window would.
  std::string cmd =
      kGlRun + " SDL_AUDIODRIVER=dummy " + e2e::OnVirtualDisplay("640x480") + "timeout --preserve-status -s TERM 3 " +
      Quote(TL_BINARY) + " --scene-file " + Quote(scene) + " --size 320x240 --data-dir " + Quote(Path("data")) +
      " 2> " + Quote(Path("stderr.txt"));
  // timeout sends SIGTERM after 3 seconds, and --preserve-status makes it pass on the program's
  // own exit code instead of its usual 124. A 0 therefore means that the program handled the
  // request and ended normally.
  int status = std::system(cmd.c_str());
  std::string err = ReadFile(Path("stderr.txt"));
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << err;
  // Shows that the window path was really taken: the fall-back demo could also exit with 0, but it
  // announces itself with this message.
  EXPECT_EQ(err.find("no display available"), std::string::npos) << err;
}

}  // namespace harness_run_test
}  // namespace tl
