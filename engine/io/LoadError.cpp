#include "engine/io/LoadError.h"

#include "engine/io/ShortText.h"

namespace tl {

namespace {
// Every part is cut to a bounded length: a part may quote a key or a value of any size.
std::vector<LoadIssue> Bounded(std::vector<LoadIssue> issues) {
  for (auto& i : issues) {
    i.file = ShortText(i.file, LoadIssue::kMaxPart);
    i.objectPath = ShortText(i.objectPath, LoadIssue::kMaxPart);
    i.field = ShortText(i.field, LoadIssue::kMaxPart);
    i.message = ShortText(i.message, LoadIssue::kMaxMessage);
  }
  return issues;
}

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

LoadError::LoadError(std::vector<LoadIssue> issues)
    : std::runtime_error(Join(issues = Bounded(std::move(issues)))), issues_(std::move(issues)) {}

}  // namespace tl
