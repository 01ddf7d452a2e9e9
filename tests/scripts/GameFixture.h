// The behaviour tests' base: each test gets a data directory of its own (settings store and
// analytics), an input to press, and helpers to start game scenes, step them and read back what
// was saved and reported.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/store/SettingsStore.h"
#include "tests/scripts/GameRig.h"

namespace tl {

class SceneManager;

namespace test {

constexpr float kFrame = 1.f / 60.f;

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Engine MakeEngine();
  // A scene with every engine service, its lifecycle held so that fields can be set before Awake.
  std::unique_ptr<Scene> NewScene(uint64_t seed = 1);
  // A game scene built and woken: the manager's creation step has run, its start-up runs in the
  // first frame.
  GameRig StartGame(const GameRig::Options& options);
  GameRig StartGame() { return StartGame(GameRig::Options{}); }
  // The program starts again on the same data directory: the store holds only what was saved.
  void RestartProgram();
  // Stored values as a fresh start of the program would read them.
  int SavedInt(const std::string& key, int missing = -12345);
  bool SavedHas(const std::string& key);
  void Run(float seconds, float dt = kFrame);
  void Frames(int n, float dt = kFrame);
  std::vector<nlohmann::json> AnalyticsLines(const std::string& event);
  bool LogHas(const std::string& line) const;

  std::filesystem::path dir;
  Log log;
  Input input;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Analytics> analytics;
  // Run and Frames step the scene manager's current scene when there is one (tests of reloads),
  // else `scene`.
  SceneManager* scenes = nullptr;
  std::unique_ptr<Scene> scene;
};

}  // namespace test
}  // namespace tl
