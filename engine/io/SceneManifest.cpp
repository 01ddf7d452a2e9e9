/*
 * Reads the game's scene list from its manifest file and translates between build indices and
 * asset paths. Load checks the document and then its entries in list order, and throws at the
 * first problem, so a manifest it returns holds at least one scene and no path twice. Path and
 * IndexOf are then plain lookups in that list.
 */
#include "engine/io/SceneManifest.h"

#include <algorithm>

#include "engine/io/JsonFile.h"
#include "engine/io/LoadError.h"

namespace tl {

SceneManifest SceneManifest::Load(const AssetRoot& assets) {
  JsonFile f = JsonFile::Read(assets.dir() / kFile, kFile);
  // Throws on each call, and the checks below count on that: none of them returns, so the next
  // line may use what was just tested.
  auto fail = [&](std::string field, std::string why) { throw LoadError(LoadIssue{kFile, "", std::move(field), std::move(why)}); };
  if (!f.doc.is_object()) fail("", "expected {\"scenes\": [\"scenes/Loading.json\", ...]}");
  for (auto it = f.doc.begin(); it != f.doc.end(); ++it)
    if (it.key() != "scenes") fail(it.key(), "unknown manifest property");
  auto list = f.doc.find("scenes");
  if (list == f.doc.end() || !list->is_array()) fail("scenes", "expected a list of scene files");
  if (list->empty()) fail("scenes", "lists no scenes; build index 0 is the first scene the game shows");
  SceneManifest m;
  for (size_t i = 0; i < list->size(); ++i) {
    std::string field = "scenes[" + std::to_string(i) + "]";
    const auto& e = (*list)[i];
    if (!e.is_string()) fail(field, "expected a scene file name, got " + e.dump());
    std::string why;
    std::filesystem::path file = assets.Resolve(e.get<std::string>(), &why);
    if (file.empty()) fail(field, why);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
      fail(field, "no such scene file \"" + e.get<std::string>() + "\" in the assets folder");
    // Paths are kept in normalized form because IndexOf normalizes what it is asked for and then
    // compares whole strings.
    std::string clean = AssetRoot::Normalize(e.get<std::string>(), nullptr);
    if (std::find(m.scenes_.begin(), m.scenes_.end(), clean) != m.scenes_.end())
      fail(field, "\"" + clean + "\" is listed twice");
    m.scenes_.push_back(clean);
  }
  return m;
}

const std::string& SceneManifest::Path(int buildIndex) const {
  static const std::string none;
  return buildIndex >= 0 && buildIndex < Count() ? scenes_[size_t(buildIndex)] : none;
}

int SceneManifest::IndexOf(std::string_view assetPath) const {
  std::string clean = AssetRoot::Normalize(assetPath, nullptr);
  auto it = std::find(scenes_.begin(), scenes_.end(), clean);
  return clean.empty() || it == scenes_.end() ? -1 : int(it - scenes_.begin());
}

}  // namespace tl
