#include "engine/io/LoadError.h"

namespace tl {

namespace {
std::string Join(const std::vector<LoadIssue>& issues) {
  std::string out;
  for (auto& i : issues) {
    if (!out.empty()) out += '\n';
    out += i.Text();
  }
  return out;
}
}  // namespace

std::string LoadIssue::Text() const {
  std::string out;
  for (const std::string* part : {&file, &objectPath, &field, &message}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ": ";
    out += *part;
  }
  return out;
}

LoadError::LoadError(LoadIssue issue) : LoadError(std::vector<LoadIssue>{std::move(issue)}) {}

LoadError::LoadError(std::vector<LoadIssue> issues) : std::runtime_error(Join(issues)), issues_(std::move(issues)) {}

}  // namespace tl
