/*
 * Scans a whole input script for lines that begin with `#!`, splits each into a key and the rest,
 * and stores the rest as a typed, range-checked value. The first bad header line ends the reading,
 * so out may then hold the fields before it. A repeated key keeps its last value.
 */
#include "app/RecordingHeader.h"

#include <climits>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace tl {

namespace {

bool FlatInts(const std::string& text, std::map<std::string, int>& out) {
  // With exceptions off, malformed text parses to a discarded value, which is no object and so
  // fails the same test.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  for (auto& [k, v] : j.items()) {
    if (!v.is_number_integer()) return false;
    int64_t x = v.get<int64_t>();
    if (x < INT_MIN || x > INT_MAX) return false;
    out[k] = int(x);
  }
  return true;
}

}  // namespace

bool RecordingHeader::Read(const std::string& path, RecordingHeader& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read input script " + path;
    return false;
  }
  out = {};
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.rfind("#!", 0) != 0) continue;
    std::istringstream words(line.substr(2));
    std::string key, rest;
    words >> key;
    // Takes everything after the key, inner spaces included, so that a JSON object may contain
    // them; with no value, rest stays empty.
    std::getline(words >> std::ws, rest);
    auto fail = [&](const std::string& what) {
      error = path + ": input script line " + std::to_string(lineNo) + ": " + what;
      return false;
    };
    auto number = [&](long long lo, long long hi, long long& v) {
      size_t used = 0;
      try {
        v = std::stoll(rest, &used);
      } catch (const std::exception&) { return false; }
      // stoll stops at the first character it cannot use: "60x" uses 2 of 3 and is refused.
      return used == rest.size() && v >= lo && v <= hi;
    };
    long long v = 0;
    if (key == "seed") {
      // Digits only, since stoull accepts a minus sign and wraps: -1 would become
      // 18446744073709551615.
      if (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos) return fail("bad seed");
      try {
        out.seed = std::stoull(rest);
      } catch (const std::exception&) { return fail("bad seed"); }
    } else if (key == "fps") {
      if (!number(1, 1000, v)) return fail("fps must be 1 to 1000");
      out.fps = int(v);
    } else if (key == "scene") {
      if (!number(0, 1000, v)) return fail("bad scene index");
      out.sceneIndex = int(v);
    } else if (key == "frames") {
      if (!number(0, 100000000, v)) return fail("bad frame count");
      out.frames = long(v);
    } else if (key == "size") {
      int w = 0, h = 0;
      char x = 0, extra = 0;
      // The fourth conversion must find nothing: "1280x720" yields 3, "1280x720p" yields 4.
      if (std::sscanf(rest.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w < 1 || h < 1 || w > 16384 ||
          h > 16384)
        return fail("size must be WIDTHxHEIGHT");
      out.width = w;
      out.height = h;
    } else if (key == "progress" || key == "preferences") {
      std::map<std::string, int> values;
      if (!FlatInts(rest, values)) return fail(key + " must be a JSON object of integers");
      (key == "progress" ? out.progress : out.preferences) = std::move(values);
    } else {
      return fail("unknown header \"" + key + "\"");
    }
  }
  return true;
}

}  // namespace tl
