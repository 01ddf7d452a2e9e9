// One authored JSON file read into memory, with the name its errors are reported under.
// Comments (// and /* */) are allowed, so that a tuning value can say why it is what it is.
// Hostile files are refused before they can cost much: anything but a regular file, a file over
// kMaxFileBytes, and lists or objects nested more than kMaxDepth deep (the parsed tree is walked
// recursively further on, so depth is what bounds the stack).
#pragma once
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tl {

struct JsonFile {
  static constexpr int kMaxDepth = 128;
  static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

  std::string name;  // "scenes/Game.json": how messages name the file
  nlohmann::json doc;

  // Throws LoadError: "NAME: cannot read the file (...)" or "NAME:LINE:COLUMN: invalid JSON: ...".
  static JsonFile Read(const std::filesystem::path& path, std::string name);
  // As Read, for text already in memory.
  static JsonFile Parse(std::string_view text, std::string name);
};

}  // namespace tl
