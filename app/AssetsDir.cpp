#include "app/AssetsDir.h"

#include <system_error>
#include <vector>

namespace tl {

namespace fs = std::filesystem;

fs::path FindAssetsDir(const std::string& overrideDir, std::string* tried) {
  std::vector<fs::path> candidates;
  if (!overrideDir.empty()) {
    candidates.push_back(overrideDir);
  } else {
    // An installed binary (<prefix>/bin) first, so that it never picks up a source tree that
    // happens to be left where it was built; then the source tree and a build folder inside it.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) candidates.push_back(exe.parent_path().parent_path() / "share" / "treadline");
    candidates.push_back(fs::path(TL_SOURCE_DIR) / "assets");
    if (!ec) {
      candidates.push_back(exe.parent_path().parent_path() / "assets");
      candidates.push_back(exe.parent_path() / "assets");
    }
  }
  for (auto& c : candidates) {
    std::error_code ec;
    if (fs::is_directory(c / "scenes", ec)) return fs::absolute(c, ec);
  }
  if (tried) {
    tried->clear();
    for (auto& c : candidates) *tried += (tried->empty() ? "" : ", ") + c.string();
  }
  return {};
}

}  // namespace tl
