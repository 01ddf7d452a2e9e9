// The debug log: every line goes to stderr and is kept in memory so that the harness can report it.
#pragma once
#include <string>
#include <vector>

namespace tl {

class Log {
 public:
  enum class Level { Info, Warning, Error };
  void Info(const std::string& line) { Write(Level::Info, line); }
  void Warning(const std::string& line) { Write(Level::Warning, line); }
  void Error(const std::string& line) { Write(Level::Error, line); }
  void Write(Level level, const std::string& line);
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  bool echoToStderr = true;

 private:
  std::vector<std::string> lines_;
};

}  // namespace tl
