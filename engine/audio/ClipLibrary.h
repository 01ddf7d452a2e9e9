// Every sound of the game, synthesised once when the library is made and found by name
// ("gunshot", "explosion", "engine", "machinegun", "flame", "helicopter", "impact", "click", "rocket").
#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace tl {

class ClipLibrary {
 public:
  static constexpr int kSampleRate = 48000;

  ClipLibrary();  // synthesises every clip; deterministic
  ClipLibrary(const ClipLibrary&) = delete;

  const AudioClip* Find(std::string_view name) const;
  const std::vector<AudioClip>& clips() const { return clips_; }

  // What a clip will be, known without synthesising it: a silent device and a scene with no
  // device at all still time their sources by these. Length is negative for an unknown name.
  static float Length(std::string_view name);
  static bool Loops(std::string_view name);

 private:
  std::vector<AudioClip> clips_;
};

}  // namespace tl
