// The committed scene and prefab files are what tools/scenegen/ writes: the generator is run into
// a temporary folder and every file compared byte for byte, so a hand edit of the JSON, or a
// generator change committed without its output, fails here.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace scene_gen_test {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Paths relative to root of every .json file under root's scenes/ and prefabs/.
std::set<std::string> AuthoredFiles(const fs::path& root) {
  std::set<std::string> out;
  for (const char* dir : {"scenes", "prefabs"}) {
    if (!fs::is_directory(root / dir)) continue;
    for (auto& e : fs::directory_iterator(root / dir))
      if (e.path().extension() == ".json") out.insert(fs::relative(e.path(), root).generic_string());
  }
  return out;
}

TEST(SceneGen, RegeneratedAssetsMatchTheCommittedOnes) {
  if (std::system("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  const fs::path source = TL_SOURCE_DIR;
  const fs::path out = fs::temp_directory_path() / ("treadline-scenegen-" + std::to_string(::getpid()));
  fs::remove_all(out);
  std::string cmd = "python3 '" + (source / "tools/scenegen/generate.py").string() + "' --out '" + out.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  const std::set<std::string> committed = AuthoredFiles(source / "assets");
  const std::set<std::string> generated = AuthoredFiles(out);
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(generated, committed) << "files written by the generator and files in assets/ differ";
  for (const std::string& rel : generated) {
    if (!committed.count(rel)) continue;
    EXPECT_TRUE(ReadAll(out / rel) == ReadAll(source / "assets" / rel))
        << rel << " differs from what tools/scenegen/ writes: run python3 tools/scenegen/generate.py and commit both";
  }
  fs::remove_all(out);
}

}  // namespace scene_gen_test
