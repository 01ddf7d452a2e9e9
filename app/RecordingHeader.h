// What a recorded input script says about the run it came from, in its `#!` header lines:
// `#! seed N`, `#! fps N`, `#! size WxH`, `#! scene N`, `#! frames N`, and the saved progress
// and preferences it started with as flat JSON objects of integers. A hand-written script has
// none and replays as written.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace tl {

struct RecordingHeader {
  std::optional<uint64_t> seed;
  std::optional<int> fps;
  std::optional<int> width, height;
  std::optional<int> sceneIndex;
  std::optional<long> frames;
  std::optional<std::map<std::string, int>> progress;
  std::optional<std::map<std::string, int>> preferences;

  bool empty() const { return !seed && !fps && !width && !sceneIndex && !frames && !progress && !preferences; }

  // Reads the header of the script at path; a header line it cannot read is an error naming
  // its line (false, and why in `error`).
  static bool Read(const std::string& path, RecordingHeader& out, std::string& error);
};

}  // namespace tl
