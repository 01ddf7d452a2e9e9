// The player's own keys, read from preferences.json by a fresh run of the game (so each case is
// a restart after the settings panel saved them): a rebound key plays, the key it replaced no
// longer does, a bad name falls back to the default; and a recording made with rebound keys
// replays the same in a data directory whose bindings are different again.
#include <unistd.h>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace rebinding_test {

void WritePreferences(const std::filesystem::path& dataDir, const std::string& json) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "preferences.json") << json;
}

TEST(Rebinding, TheReboundKeysPlayAndTheKeysTheyReplacedNoLonger) {
  struct Case {
    const char* name;
    const char* preferences;
    const char* keys;  // pressed from 1.0 s and held
    bool gunnerView;
    double forward;  // the joystick's published mainDir.z
    const char* logged;  // a part of the log, or ""
  };
  const Case cases[] = {
      {"switch view on G", R"({"bind.SwitchView.key1": "G"})", "g", true, 0, ""},
      {"V no longer switches", R"({"bind.SwitchView.key1": "G"})", "v", false, 0, ""},
      {"forward on I", R"({"bind.Forward.key1": "I"})", "i", false, 1, ""},
      {"W no longer drives", R"({"bind.Forward.key1": "I"})", "w", false, 0, ""},
      {"a pad button for the view", R"({"bind.SwitchView.button1": "x"})", "", true, 0, ""},
      {"an unknown name is the default", R"({"bind.SwitchView.key1": "Warp"})", "v", true, 0, "names no key"},
      {"a driving key is the default", R"({"bind.SwitchView.key1": "W"})", "v", true, 0, "already bound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run("rebind");
    run.Veteran();
    WritePreferences(run.dataDir(), c.preferences);
    std::string script = "0.2 call GameManager.PlayBtn\n";
    if (*c.keys) script += std::string("1.0 key ") + c.keys + " down\n";
    else script += "1.0 button x down\n1.1 button x up\n";
    run.Input(script).Watch("GameManager.fpsView").Watch("JoystickManager.mainDir");
    run.Play(1.4);
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    EXPECT_EQ(run.watch("GameManager.fpsView"), c.gunnerView);
    EXPECT_NEAR(run.watch("JoystickManager.mainDir")[2].get<double>(), c.forward, 1e-3);
    if (*c.logged) {
      EXPECT_NE(run.Output().find(c.logged), std::string::npos) << run.Output();
    }
  }
}

TEST(Rebinding, ARecordingReplaysTheSameWhateverTheReplayersBindings) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("treadline-rebind-record-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  auto run = [&](const std::string& args, const std::string& name) {
    std::string cmd = "timeout 250 '" + std::string(TL_BINARY) + "' --headless " + args +
                      " --watch GameManager.fpsView --watch '#TankController.position' --watch TankController.currentSpeed"
                      " --report '" + (dir / (name + ".json")).string() + "' > '" + (dir / (name + ".txt")).string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir / (name + ".json"));
    nlohmann::json j;
    if (in) in >> j;
    return j;
  };
  // The player drives with I and looks with G; halfway through they move the view onto H.
  WritePreferences(dir / "player", R"({"bind.Forward.key1": "I", "bind.SwitchView.key1": "G"})");
  std::ofstream(dir / "player" / "settings.json") << R"({"currentLevel": 1, "tutorial": 1, "damageLevel": 1, "armorLevel": 1, "wheelsLevel": 1, "reloadLevel": 1})";
  std::ofstream(dir / "play.txt") << "0.3 click MenuCanvas/PlayBtn\n1.0 key i down\n1.5 key g down\n1.6 key g up\n"
                                     "2.0 bind SwitchView key1 H\n2.2 key g down\n2.3 key g up\n2.4 key h down\n2.5 key h up\n"
                                     "2.6 key h down\n2.7 key h up\n"
                                     "3.0 key i up\n";
  nlohmann::json played = run("--scene 1 --seconds 3.5 --seed 5 --data-dir '" + (dir / "player").string() + "' --input '" +
                                  (dir / "play.txt").string() + "' --record '" + (dir / "rec.txt").string() + "'",
                              "played");
  std::ifstream recIn(dir / "rec.txt");
  std::string rec((std::istreambuf_iterator<char>(recIn)), std::istreambuf_iterator<char>());
  for (const char* line : {"bind Forward key1 I", "bind SwitchView key1 G", "bind SwitchView key1 H", "key I down"})
    EXPECT_NE(rec.find(line), std::string::npos) << line << "\n" << rec;
  EXPECT_EQ(played["watch"]["GameManager.fpsView"], true) << "G: the gunner's view; then G does nothing, and H twice leaves and comes back";
  EXPECT_GT(played["watch"]["#TankController.position"][2].get<double>(), -59.0) << "I drove forward";
  // Someone else replays it, with their own keys: G fires, I switches the view.
  WritePreferences(dir / "other", R"({"bind.Fire.key1": "G", "bind.SwitchView.key1": "I", "bind.Forward.key1": "H"})");
  nlohmann::json replayed = run("--data-dir '" + (dir / "other").string() + "' --input '" + (dir / "rec.txt").string() + "'", "replayed");
  EXPECT_EQ(replayed["frames"], played["frames"]);
  EXPECT_EQ(replayed["watch"], played["watch"]);
  fs::remove_all(dir);
}

}  // namespace rebinding_test
}  // namespace tl::e2e
