// The analytics service the game reports level starts, completions and failures to. This build's
// service is a local sink: one JSON object per line in analytics.jsonl in the data directory.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tl {

class Log;

class Analytics {
 public:
  enum class LevelType { Regular, Tutorial, Bonus };

  // Nothing is touched on disk until the first line is written. log may be null.
  Analytics(std::filesystem::path dataDir, Log* log);

  // The listener is called once, when Initialize makes the service ready; at once if it already
  // is. A second listener set before that replaces the first.
  void SetReadyListener(std::function<void()> listener);
  bool IsReady() const { return ready_; }
  // Writes {"event":"initialize"}, becomes ready, then calls the ready listener. Only the first
  // call does anything: the service is never initialised twice.
  void Initialize();

  // Each report appends {"event":"level_started","levelType":"regular","level":N,"text":...,
  // "time":<unix seconds>} ("level_completed", "level_failed") and then calls callback, if any,
  // even when the line could not be written (that is logged). Reports made before Initialize are
  // written all the same: the game reports a level without waiting for the service to be ready,
  // and dropping those reports would lose the first level of a quick player.
  void LevelStarted(LevelType type, int64_t levelNumber, std::function<void()> callback, std::string text);
  void LevelCompleted(LevelType type, int64_t levelNumber, std::function<void()> callback, std::string text);
  void LevelFailed(LevelType type, int64_t levelNumber, std::function<void()> callback, std::string text);

  std::filesystem::path File() const { return dataDir_ / "analytics.jsonl"; }
  // Every line written so far, oldest first; a line that is not JSON (a torn last line after a
  // crash) is skipped with a warning.
  std::vector<nlohmann::json> ReadAll() const;

  static std::string_view LevelTypeName(LevelType type);

 private:
  void Report(std::string_view event, LevelType type, int64_t levelNumber, const std::function<void()>& callback,
              std::string text);
  bool Append(nlohmann::json line);

  std::filesystem::path dataDir_;
  Log* log_;
  bool ready_ = false;
  std::function<void()> readyListener_;
};

}  // namespace tl
