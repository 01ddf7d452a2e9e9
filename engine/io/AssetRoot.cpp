/*
 * Checks and cleans a relative path as plain text, without touching the disk, and joins the result
 * to the assets folder; an empty result stands for refusal throughout.
 */
#include "engine/io/AssetRoot.h"

namespace tl {

std::string AssetRoot::Normalize(std::string_view relative, std::string* error) {
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return std::string();
  };
  if (relative.empty()) return refuse("an empty file name");
  if (relative.find('\0') != std::string_view::npos) return refuse("a file name with a NUL character");
  if (relative.find('\\') != std::string_view::npos)
    return refuse("\"" + std::string(relative) + "\" uses '\\'; write paths with '/'");
  if (relative.front() == '/' || relative.find(':') != std::string_view::npos)
    return refuse("\"" + std::string(relative) + "\" is not a path inside the assets folder");
  std::string out;
  size_t at = 0;
  while (at <= relative.size()) {
    size_t slash = relative.find('/', at);
    if (slash == std::string_view::npos) slash = relative.size();
    std::string_view part = relative.substr(at, slash - at);
    at = slash + 1;
    if (part.empty() || part == ".") continue;
    // Refused wherever it stands, even in "a/../b", which would stay inside; no segment is ever
    // resolved against the one before it.
    if (part == "..") return refuse("\"" + std::string(relative) + "\" leaves the assets folder");
    if (!out.empty()) out += '/';
    out += part;
  }
  if (out.empty()) return refuse("\"" + std::string(relative) + "\" names no file");
  return out;
}

std::filesystem::path AssetRoot::Resolve(std::string_view relative, std::string* error) const {
  std::string clean = Normalize(relative, error);
  // Joining an empty name would give the folder itself, so a refusal has to return before that.
  if (clean.empty()) return {};
  return dir_ / clean;
}

}  // namespace tl
