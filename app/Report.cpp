#include "app/Report.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Scene.h"

namespace tl {

void Report::Watch(const std::vector<WatchExpression>& expressions, Scene& s) {
  for (auto& w : expressions) watch[w.text()] = nlohmann::ordered_json(w.Evaluate(s));
}

nlohmann::ordered_json Report::ToJson() const {
  nlohmann::ordered_json j;
  j["frames"] = frames;
  j["time"] = time;
  j["scene"] = scene;
  j["sceneIndex"] = sceneIndex;
  j["log"] = log;
  j["watch"] = watch;
  j["errors"] = errors;
  j["screenshots"] = screenshots;
  if (!autopilot.is_null()) j["autopilot"] = autopilot;
  return j;
}

bool Report::Write(const std::string& target, std::string* error) const {
  // Log lines and names may hold any bytes (a path from the command line, a corrupt file's
  // name); they are written with replacement characters rather than losing the report.
  std::string text = ToJson().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  if (target == "-") {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    if (error) *error = "cannot write the report to " + target;
    return false;
  }
  return true;
}

}  // namespace tl
