#include "engine/io/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/io/LoadError.h"

namespace tl {

namespace {

// nlohmann's message starts "[json.exception.parse_error.101] parse error at line 3, column 7: ";
// the position is given once, in the file part, so keep only what follows.
std::string ParseReason(const std::string& what) {
  size_t column = what.find("column ");
  size_t colon = column == std::string::npos ? std::string::npos : what.find(": ", column);
  if (colon != std::string::npos) return what.substr(colon + 2);
  size_t bracket = what.find("] ");
  return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

}  // namespace

JsonFile JsonFile::Read(const std::filesystem::path& path, std::string name) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw LoadError(LoadIssue{name, "", "", "is a folder, not a file"});
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int err = errno;
    throw LoadError(LoadIssue{name, "", "", std::string("cannot read the file (") + std::strerror(err) + ")"});
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), std::move(name));
}

JsonFile JsonFile::Parse(const std::string& text, std::string name) {
  JsonFile f;
  f.name = std::move(name);
  try {
    f.doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and points just past the offending character.
    size_t end = e.byte == 0 ? 0 : std::min(text.size(), size_t(e.byte) - 1);
    int line = 1, column = 1;
    for (size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') { ++line; column = 1; }
      else ++column;
    }
    throw LoadError(LoadIssue{f.name + ":" + std::to_string(line) + ":" + std::to_string(column), "", "",
                              "invalid JSON: " + ParseReason(e.what())});
  }
  return f;
}

}  // namespace tl
