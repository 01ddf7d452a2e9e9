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

std::string Position(std::string_view text, size_t end) {
  int line = 1, column = 1;
  for (size_t i = 0; i < end && i < text.size(); ++i) {
    if (text[i] == '\n') { ++line; column = 1; }
    else ++column;
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

// Where the first list or object opens more than maxDepth deep, or npos. Strings and comments
// are skipped the way the parser skips them; malformed text is left for the parser to word.
size_t TooDeepAt(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t close = text.find("*/", i + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      i = close + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

JsonFile JsonFile::Read(const std::filesystem::path& path, std::string name) {
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(status)) throw LoadError(LoadIssue{name, "", "", "is a folder, not a file"});
  // A FIFO or a device would block or never end; only regular files are read.
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw LoadError(LoadIssue{name, "", "", "is not a regular file"});
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size > kMaxFileBytes)
    throw LoadError(LoadIssue{name, "", "", "is " + std::to_string(size >> 20) + " MB; files over " +
                                                std::to_string(kMaxFileBytes >> 20) + " MB are refused"});
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    int err = errno;
    throw LoadError(LoadIssue{name, "", "", std::string("cannot read the file (") + std::strerror(err) + ")"});
  }
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), std::move(name));
}

JsonFile JsonFile::Parse(std::string_view text, std::string name) {
  JsonFile f;
  f.name = std::move(name);
  if (size_t at = TooDeepAt(text, kMaxDepth); at != std::string_view::npos)
    throw LoadError(LoadIssue{f.name + ":" + Position(text, at), "", "",
                              "lists and objects are nested more than " + std::to_string(kMaxDepth) + " deep"});
  try {
    f.doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte counts from 1 and points just past the offending character.
    size_t end = e.byte == 0 ? 0 : std::min(text.size(), size_t(e.byte) - 1);
    throw LoadError(LoadIssue{f.name + ":" + Position(text, end), "", "", "invalid JSON: " + ParseReason(e.what())});
  } catch (const nlohmann::json::exception& e) {
    // A number past every range; the parser gives no position for it.
    throw LoadError(LoadIssue{f.name, "", "", "invalid JSON: " + ParseReason(e.what())});
  }
  return f;
}

}  // namespace tl
