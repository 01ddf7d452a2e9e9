// Runs the real game binary headless on the game scene with a scripted player, a data directory
// of its own (optionally seeded with saved progress) and watch expressions, and reads the report.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tl::e2e {

class GameRun {
 public:
  explicit GameRun(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() /
           ("treadline-e2e-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "data");
  }
  ~GameRun() { std::filesystem::remove_all(dir_); }

  // Saved progress the run starts from, as the game's settings file holds it.
  GameRun& Saved(const std::map<std::string, int>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values) j[k] = v;
    std::ofstream(dir_ / "data" / "settings.json") << j.dump();
    return *this;
  }
  // The player's preferences the run starts from, as the game's preferences file holds them.
  GameRun& Preferences(const std::map<std::string, int>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (auto& [k, v] : values) j[k] = v;
    std::ofstream(dir_ / "data" / "preferences.json") << j.dump();
    return *this;
  }
  // A player who has finished the tutorial before.
  GameRun& Veteran(std::map<std::string, int> extra = {}) {
    std::map<std::string, int> v{{"currentLevel", 1}, {"coinCount", 0}, {"damageLevel", 1}, {"armorLevel", 1},
                                 {"wheelsLevel", 1}, {"reloadLevel", 1}, {"tutorial", 1}};
    for (auto& [k, x] : extra) v[k] = x;
    return Saved(v);
  }
  GameRun& Input(const std::string& script) {
    std::ofstream(dir_ / "input.txt") << script;
    hasInput_ = true;
    return *this;
  }
  // Writes a scene of the run's own (the game scene as a test changed it) and returns the
  // argument that makes Play load it.
  std::string SceneFile(const nlohmann::json& scene) const {
    std::ofstream(dir_ / "scene.json") << scene.dump();
    return "--scene-file '" + (dir_ / "scene.json").string() + "'";
  }
  // Renders offscreen at this window size and saves the last frame, at screenshotPath().
  GameRun& Screenshot(int width, int height) {
    extraArgs_ = " --size " + std::to_string(width) + "x" + std::to_string(height) + " --screenshot '" +
                 screenshotPath().string() + "'";
    return *this;
  }
  GameRun& TakeScreenshot() { return Screenshot(1280, 720); }
  std::filesystem::path screenshotPath() const { return dir_ / "shot.png"; }
  std::string screenshot() const { return screenshotPath().string(); }
  GameRun& Watch(const std::string& expr) {
    watches_.push_back(expr);
    return *this;
  }

  // Plays `seconds` of game time at 60 frames per second (or `fps`); the report lands in report().
  void Play(double seconds, const std::string& scene = "--scene=1", int fps = 60) {
    std::ostringstream cmd;
    cmd << "timeout 1100 '" << TL_BINARY << "' --headless " << scene << " --seconds " << seconds
        << " --fps " << fps << " --seed 3 --data-dir '" << (dir_ / "data").string() << "' --report '"
        << (dir_ / "report.json").string() << "'";
    if (hasInput_) cmd << " --input '" << (dir_ / "input.txt").string() << "'";
    for (auto& w : watches_) cmd << " --watch '" << w << "'";
    cmd << extraArgs_;
    cmd << " > '" << (dir_ / "out.txt").string() << "' 2>&1";
    exitCode_ = std::system(cmd.str().c_str());
    std::ifstream in(dir_ / "report.json");
    ASSERT_TRUE(in) << "no report; output:\n" << Output();
    in >> report_;
  }

  std::filesystem::path dataDir() const { return dir_ / "data"; }
  const nlohmann::json& report() const { return report_; }
  const nlohmann::json& watch(const std::string& expr) const { return report_.at("watch").at(expr); }
  int exitCode() const { return exitCode_; }
  std::string Output() const {
    std::ifstream in(dir_ / "out.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  nlohmann::json Settings() const {
    std::ifstream in(dir_ / "data" / "settings.json");
    nlohmann::json j;
    if (in) in >> j;
    return j;
  }
  std::vector<nlohmann::json> Analytics() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ / "data" / "analytics.jsonl");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::vector<std::string> watches_;
  bool hasInput_ = false;
  std::string extraArgs_;
  nlohmann::json report_;
  int exitCode_ = -1;
};

}  // namespace tl::e2e
