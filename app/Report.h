// What a headless run tells its caller: how far it ran, the scene it ended in, the debug log, the
// watched values and the errors the harness itself raised, as one JSON object.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/WatchExpression.h"

namespace tl {

class Scene;

class Report {
 public:
  long frames = 0;
  double time = 0;      // game seconds stepped, frames times the fixed frame time
  std::string scene;    // the scene the run ended in
  int sceneIndex = -1;  // its build index; -1 for a scene file
  std::vector<std::string> log;
  std::vector<std::string> errors;       // the harness's own: a bad `call`, a failed screenshot
  std::vector<std::string> screenshots;  // files written, in order
  nlohmann::ordered_json watch = nlohmann::ordered_json::object();
  nlohmann::ordered_json autopilot;  // with --autopilot: the levels it won and lost

  // Evaluates every expression on the scene; the same text twice is reported once.
  void Watch(const std::vector<WatchExpression>& expressions, Scene& scene);
  nlohmann::ordered_json ToJson() const;
  // Writes the JSON to target, a file or "-" for standard output. False and *error when it cannot.
  bool Write(const std::string& target, std::string* error) const;
};

}  // namespace tl
