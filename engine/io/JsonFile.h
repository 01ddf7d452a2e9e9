// One authored JSON file read into memory, with the name its errors are reported under.
// Comments (// and /* */) are allowed, so that a tuning value can say why it is what it is.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace tl {

struct JsonFile {
  std::string name;  // "scenes/Game.json": how messages name the file
  nlohmann::json doc;

  // Throws LoadError: "NAME: cannot read the file (...)" or "NAME:LINE:COLUMN: invalid JSON: ...".
  static JsonFile Read(const std::filesystem::path& path, std::string name);
  // As Read, for text already in memory.
  static JsonFile Parse(const std::string& text, std::string name);
};

}  // namespace tl
