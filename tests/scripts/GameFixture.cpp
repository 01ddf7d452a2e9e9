/*
 * Gives each test a private data directory with its own store and analytics, and builds the engine
 * services from them. StartGame makes a held scene, builds the rig into it and wakes it; Run and
 * Frames then drive it. Scenes keep pointers to the fixture's services, so a scene must go before
 * they do.
 */
#include "tests/scripts/GameFixture.h"

#include <unistd.h>

#include <algorithm>

#include "engine/EngineScene.h"
#include "engine/io/SceneManager.h"
#include "scripts/GameTypes.h"

namespace tl::test {

namespace fs = std::filesystem;

void GameFixture::SetUp() {
  RegisterGameTypes();
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // Names of parameterised tests contain slashes, which would otherwise make nested directories.
  std::replace(name.begin(), name.end(), '/', '_');
  dir = fs::temp_directory_path() / ("tl-flow-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(dir);
  log.echoToStderr = false;
  store = std::make_unique<SettingsStore>(dir, &log);
  analytics = std::make_unique<Analytics>(dir, &log);
}

void GameFixture::TearDown() {
  scene.reset();
  fs::remove_all(dir);
}

Engine GameFixture::MakeEngine() {
  Engine e;
  e.log = &log;
  e.settings = store.get();
  e.analytics = analytics.get();
  e.input = &input;
  e.scenes = scenes;
  return e;
}

std::unique_ptr<Scene> GameFixture::NewScene(uint64_t seed) {
  auto s = MakeScene(MakeEngine(), seed);
  s->HoldLifecycle();
  return s;
}

GameRig GameFixture::StartGame(const GameRig::Options& options) {
  scene = NewScene();
  GameRig rig = GameRig::Build(*scene, options);
  rig.Wake();
  return rig;
}

void GameFixture::RestartProgram() {
  // The scene goes first, since its engine points at the store replaced next.
  scene.reset();
  store = std::make_unique<SettingsStore>(dir, &log);
}

int GameFixture::SavedInt(const std::string& key, int missing) {
  // A second store reads the directory afresh, so values set but not saved stay unseen.
  SettingsStore fromDisk(dir, nullptr);
  return fromDisk.GetInt(key, missing);
}

bool GameFixture::SavedHas(const std::string& key) { return SettingsStore(dir, nullptr).HasKey(key); }

void GameFixture::Run(float seconds, float dt) {
  // Rounds to the nearest frame; plain truncation could lose one to float error.
  int n = int(seconds / dt + 0.5f);
  Frames(n, dt);
}

void GameFixture::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) {
    if (scenes && scenes->Current()) scenes->RunFrame(dt);
    else scene->Frame(dt);
  }
}

std::vector<nlohmann::json> GameFixture::AnalyticsLines(const std::string& event) {
  std::vector<nlohmann::json> out;
  for (auto& line : analytics->ReadAll())
    if (line.value("event", "") == event) out.push_back(line);
  return out;
}

bool GameFixture::LogHas(const std::string& line) const {
  const auto& lines = log.Lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace tl::test
