// Every sound of the game, synthesised once and found by name ("gunshot", "explosion", "engine",
// "machinegun", "flame", "helicopter", "impact", "click", "rocket", "rifle"). A deferred library
// synthesises each clip on first use, or a piece at a time while a scene loads in the background:
// all of them at start-up held the first frame back by about 60 ms.
#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetPreparation.h"

namespace tl {

class ClipLibrary : public AssetPreparation {
 public:
  static constexpr int kSampleRate = 48000;

  ClipLibrary();  // synthesises every clip now; deterministic
  struct Deferred {};
  explicit ClipLibrary(Deferred);  // names every clip, synthesises none yet
  ClipLibrary(const ClipLibrary&) = delete;

  // The clip, synthesised first if it was not yet; null for an unknown name. Its address never
  // changes, so a voice may keep it.
  const AudioClip* Find(std::string_view name);
  // Every clip; those of a deferred library not used or prepared yet have no samples.
  const std::vector<AudioClip>& clips() const { return clips_; }

  // The clips not synthesised yet; each piece synthesises one of them.
  int PiecesLeft() const override;
  void PrepareNextPiece() override;

  // What a clip will be, known without synthesising it: a silent device and a scene with no
  // device at all still time their sources by these. Length is negative for an unknown name.
  static float Length(std::string_view name);
  static bool Loops(std::string_view name);

 private:
  void Synthesise(size_t index);

  std::vector<AudioClip> clips_;  // one per recipe, in the recipes' order; never reallocated
  std::vector<bool> made_;
};

}  // namespace tl
