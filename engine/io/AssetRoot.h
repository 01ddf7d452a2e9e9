// The assets folder, and the only way authored data names a file in it. Scene files, prefab
// references and the manifest give paths relative to it ("prefabs/Soldier.json"); an absolute path
// or one that climbs out with ".." is refused, so that data can never make the game open any other file.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tl {

class AssetRoot {
 public:
  AssetRoot() = default;
  explicit AssetRoot(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const std::filesystem::path& dir() const { return dir_; }

  // The file that `relative` names, or an empty path and the reason in *error.
  std::filesystem::path Resolve(std::string_view relative, std::string* error) const;
  // `relative` with "." segments and doubled slashes removed: the one spelling used to compare
  // prefab paths (so a loop is found however it is written). Empty when Resolve would refuse it.
  static std::string Normalize(std::string_view relative, std::string* error);

 private:
  std::filesystem::path dir_;
};

}  // namespace tl
