/*
 * Appends game events as JSON lines to a local file and reads them back. The level calls go
 * through `Report`, which builds the object, has `Append` write it and then runs the callback.
 * `Append` opens and closes the file for each line, so no handle is held between reports. Failures
 * are logged if there is a log and do not stop the caller.
 */
#include "engine/analytics/Analytics.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"

namespace tl {

namespace fs = std::filesystem;

Analytics::Analytics(fs::path dataDir, Log* log) : dataDir_(std::move(dataDir)), log_(log) {}

std::string_view Analytics::LevelTypeName(LevelType type) {
  switch (type) {
    case LevelType::Regular: return "regular";
    case LevelType::Tutorial: return "tutorial";
    case LevelType::Bonus: return "bonus";
  }
  // Reached for a value outside the enum, so that a report still gets a level type.
  return "unknown";
}

void Analytics::SetReadyListener(std::function<void()> listener) {
  if (ready_) {
    if (listener) listener();
    return;
  }
  readyListener_ = std::move(listener);
}

// The service becomes ready even if the first line could not be written, so a full disk does not
// keep the listener waiting.
void Analytics::Initialize() {
  if (ready_) return;
  Append({{"event", "initialize"}, {"time", static_cast<int64_t>(std::time(nullptr))}});
  ready_ = true;
  // Moved out first, so that a listener that sets a listener gets it called, not overwritten.
  std::function<void()> listener = std::move(readyListener_);
  // A moved-from `std::function` is left in an unspecified state, so it is emptied explicitly.
  readyListener_ = nullptr;
  if (listener) listener();
}

void Analytics::LevelStarted(LevelType type, int64_t levelNumber, std::function<void()> callback, std::string text) {
  Report("level_started", type, levelNumber, callback, std::move(text));
}

void Analytics::LevelCompleted(LevelType type, int64_t levelNumber, std::function<void()> callback,
                               std::string text) {
  Report("level_completed", type, levelNumber, callback, std::move(text));
}

void Analytics::LevelFailed(LevelType type, int64_t levelNumber, std::function<void()> callback, std::string text) {
  Report("level_failed", type, levelNumber, callback, std::move(text));
}

void Analytics::Report(std::string_view event, LevelType type, int64_t levelNumber,
                       const std::function<void()>& callback, std::string text) {
  Append({{"event", event},
          {"levelType", LevelTypeName(type)},
          {"level", levelNumber},
          {"text", std::move(text)},
          {"time", static_cast<int64_t>(std::time(nullptr))}});
  if (callback) callback();
}

bool Analytics::Append(nlohmann::json line) {
  std::string text;
  try {
    // Text that is not UTF-8 is reported with replacement characters rather than not at all.
    text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  } catch (const std::exception& e) {
    if (log_) log_->Error(std::string("analytics: cannot encode a report: ") + e.what());
    return false;
  }
  std::error_code ec;
  // The error code is not looked at: if the directory is missing, opening the file fails and that
  // error is reported.
  fs::create_directories(dataDir_, ec);
  // One write per line with O_APPEND: a crash leaves at most a torn last line, never two lines mixed.
  int fd = ::open(File().c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  std::string problem;
  bool ok = fd >= 0;
  if (!ok) {
    problem = std::strerror(errno);
  } else {
    // After a torn last line, start on a fresh line so that this report is not lost with it.
    off_t size = ::lseek(fd, 0, SEEK_END);
    char last = '\n';
    // If the file ends in `{"event":"le`, the last byte is `e` and the new text gets a leading
    // line break, so `ReadAll` loses only the fragment. An empty file keeps the preset line break
    // and gets no blank first line. Reading this byte is why the file is opened for reading too.
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') text.insert(text.begin(), '\n');
    ssize_t written = ::write(fd, text.data(), text.size());
    ok = written == static_cast<ssize_t>(text.size());
    if (!ok) problem = written < 0 ? std::strerror(errno) : "only part of the line was written";
  }
  // A failed close counts as a failed write, but an earlier problem keeps its own message.
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    problem = std::strerror(errno);
  }
  if (!ok && log_) log_->Error("analytics: cannot write to " + File().string() + ": " + problem);
  return ok;
}

std::vector<nlohmann::json> Analytics::ReadAll() const {
  std::vector<nlohmann::json> lines;
  // If the file does not exist, the first `getline` fails and the result is empty.
  std::ifstream in(File());
  std::string text;
  // The number also advances over empty and skipped lines, so a warning names the real position in
  // the file.
  for (int number = 1; std::getline(in, text); ++number) {
    if (text.empty()) continue;
    nlohmann::json line = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (line.is_discarded()) {
      if (log_) log_->Warning("analytics: skipped line " + std::to_string(number) + " of " + File().string());
      continue;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace tl
