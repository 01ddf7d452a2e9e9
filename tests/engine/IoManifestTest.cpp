// The scene list and the assets folder's guard on file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/AssetRoot.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneManifest.h"

namespace tl {
namespace io_manifest_test {

namespace fs = std::filesystem;

// Checks how names in asset data are accepted or refused, first for plain file names and then for
// the list of scenes. A table of paths runs through both Normalize and Resolve, so the two must
// agree on each row. The fixture gives a test its own temporary folder with two scene files in it.
// The tests there write a manifest, load it, and compare either the resulting indexes or the text
// of the LoadError.
TEST(IoAssetRoot, KeepsEveryNameInsideTheFolder) {
  struct Case {
    const char* path;
    const char* normalized;  // empty: refused
    // Searched for as a fragment of the reason, so the wording around it can change without
    // breaking the row.
    const char* why;
  };
  const Case cases[] = {
      {"prefabs/Soldier.json", "prefabs/Soldier.json", ""},
      {"prefabs//./Soldier.json", "prefabs/Soldier.json", ""},
      {"./scenes/Game.json", "scenes/Game.json", ""},
      {"", "", "an empty file name"},
      {"..", "", "leaves the assets folder"},
      {"prefabs/../../etc/passwd", "", "leaves the assets folder"},
      {"prefabs/../Soldier.json", "", "leaves the assets folder"},
      {"/etc/passwd", "", "is not a path inside the assets folder"},
      {"C:/Windows/win.ini", "", "is not a path inside the assets folder"},
      {"prefabs\\..\\..\\secret", "", "write paths with '/'"},
      {"./.", "", "names no file"},
  };
  // This folder serves as a prefix for the comparison below; the test creates nothing in it.
  AssetRoot assets("/game/assets");
  for (auto& c : cases) {
    std::string why;
    EXPECT_EQ(AssetRoot::Normalize(c.path, &why), c.normalized) << c.path;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
    // Passing nullptr covers a caller that doesn't want the reason; a refusal must then show as an
    // empty path.
    fs::path resolved = assets.Resolve(c.path, nullptr);
    if (*c.normalized) EXPECT_EQ(resolved, fs::path("/game/assets") / c.normalized);
    else EXPECT_TRUE(resolved.empty()) << c.path;
  }
}

class IoManifestFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The process id and the test name keep parallel runs and neighbouring tests out of each
    // other's folders.
    root = fs::temp_directory_path() / ("treadline-manifest-" + std::to_string(::getpid()) + "-" + test);
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    Write("scenes/Loading.json", "{}");
    Write("scenes/Game.json", "{}");
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Replaces the manifest of the previous case and returns the message of the failure. A load that
  // succeeds gives an empty string, which then fails the caller's search for its fragment.
  std::string ErrorOf(const std::string& manifest) {
    Write("scenes/manifest.json", manifest);
    try {
      SceneManifest::Load(AssetRoot(root));
    } catch (const LoadError& e) {
      return e.what();
    }
    return "";
  }
  fs::path root;
};

TEST_F(IoManifestFiles, BuildIndexIsThePlaceInTheList) {
  Write("scenes/manifest.json", R"({"scenes": ["scenes/Loading.json", "scenes//Game.json"]})");
  SceneManifest m = SceneManifest::Load(AssetRoot(root));
  ASSERT_EQ(m.Count(), 2);
  EXPECT_EQ(m.Path(0), "scenes/Loading.json");
  EXPECT_EQ(m.Path(1), "scenes/Game.json");
  EXPECT_EQ(m.Path(2), "");
  EXPECT_EQ(m.Path(-1), "");
  // The query is spelled differently from the list entry, "scenes//Game.json", so both sides must
  // be normalized before they are compared.
  EXPECT_EQ(m.IndexOf("./scenes/Game.json"), 1);
  EXPECT_EQ(m.IndexOf("scenes/Other.json"), -1);
}

TEST_F(IoManifestFiles, BadListsAreRejectedAtStartUp) {
  struct Case {
    const char* manifest;
    const char* expect;
  };
  const Case cases[] = {
      {R"({"scenes": []})", "scenes/manifest.json: scenes: lists no scenes"},
      {R"({"scenes": "scenes/Game.json"})", "scenes/manifest.json: scenes: expected a list"},
      {R"({"scenes": ["scenes/Game.json", 3]})", "scenes/manifest.json: scenes[1]: expected a scene file name, got 3"},
      {R"({"scenes": ["scenes/Gmae.json"]})", "scenes[0]: no such scene file \"scenes/Gmae.json\""},
      {R"({"scenes": ["../outside.json"]})", "scenes[0]: \"../outside.json\" leaves the assets folder"},
      {R"({"scenes": ["scenes/Game.json", "scenes/./Game.json"]})", "scenes[1]: \"scenes/Game.json\" is listed twice"},
      {R"({"scene": []})", "scenes/manifest.json: scene: unknown manifest property"},
      {"{\"scenes\": [\n\"scenes/Game.json\"\n", "scenes/manifest.json:3:1: invalid JSON"},
  };
  for (auto& c : cases) {
    std::string error = ErrorOf(c.manifest);
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.manifest << "\n  gave: " << error;
  }
  // ErrorOf left a manifest behind, so it has to go before the missing-file case can be tried.
  fs::remove(root / "scenes/manifest.json");
  EXPECT_THROW(SceneManifest::Load(AssetRoot(root)), LoadError);
}

}  // namespace io_manifest_test
}  // namespace tl
