// Why a scene, prefab or manifest file was rejected. Each issue names the file, the object path and
// the field, so that what() reads "scenes/Game.json: Tank/Turret: Gun.damage: expected a number, got "x"".
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace tl {

struct LoadIssue {
  // Longer parts are cut with an ellipsis when the issue is raised.
  static constexpr size_t kMaxPart = 200;
  static constexpr size_t kMaxMessage = 600;

  std::string file;        // as the author knows it: "scenes/Game.json", or "scenes/Game.json:12:5"
  std::string objectPath;  // "Tank/Turret"; empty when the issue is about the file itself
  std::string field;       // "Gun.damage", "Gun", "position", "prefab"; may be empty
  std::string message;

  // The parts that are present, joined with ": ".
  std::string Text() const;
};

class LoadError : public std::runtime_error {
 public:
  explicit LoadError(LoadIssue issue);
  // what() lists every issue, one a line, in the order they were found.
  explicit LoadError(std::vector<LoadIssue> issues);

  const std::vector<LoadIssue>& issues() const { return issues_; }

 private:
  std::vector<LoadIssue> issues_;
};

}  // namespace tl
