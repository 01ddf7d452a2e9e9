// The list of scenes the game is built from, assets/scenes/manifest.json:
//   { "scenes": ["scenes/Loading.json", "scenes/Game.json"] }
// A scene's build index is its place in the list. Every entry is checked when the list is read,
// so that a misspelt scene stops the game at start-up rather than at the end of the first level.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/AssetRoot.h"

namespace tl {

class SceneManifest {
 public:
  static constexpr const char* kFile = "scenes/manifest.json";

  // Throws LoadError naming the manifest and the bad entry.
  static SceneManifest Load(const AssetRoot& assets);

  int Count() const { return int(scenes_.size()); }
  // The asset path of a build index; empty when out of range.
  const std::string& Path(int buildIndex) const;
  // The build index of an asset path (spelt any way that names the same file); -1 when not listed.
  int IndexOf(std::string_view assetPath) const;
  const std::vector<std::string>& scenes() const { return scenes_; }

 private:
  std::vector<std::string> scenes_;  // normalized asset paths
};

}  // namespace tl
