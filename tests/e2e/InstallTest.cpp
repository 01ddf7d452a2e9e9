// The desktop install: `cmake --install` into a temporary prefix, then the installed program,
// started from another folder, finds its own assets and reaches the menu; the desktop entry and
// the AppStream metadata pass their validators where those are installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace tl {
namespace install_test {

namespace fs = std::filesystem;

bool HaveTool(const char* name) { return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0; }

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("treadline-install-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "elsewhere");
    std::string cmd = "cmake --install '" + std::string(TL_BUILD_DIR) + "' --prefix '" + (root / "prefix").string() +
                      "' > '" + (root / "install.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(root / "install.txt");
  }
  void TearDown() override { fs::remove_all(root); }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path root;
};

TEST_F(InstallTest, EverythingLandsInItsStandardPlace) {
  const fs::path prefix = root / "prefix";
  for (const char* file : {"bin/treadline", "share/treadline/materials.json", "share/treadline/scenes/manifest.json",
                           "share/applications/org.treadline.Treadline.desktop",
                           "share/metainfo/org.treadline.Treadline.metainfo.xml",
                           "share/icons/hicolor/scalable/apps/org.treadline.Treadline.svg"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  if (HaveTool("desktop-file-validate")) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + (prefix / "share/applications/org.treadline.Treadline.desktop").string() + "'").c_str()), 0);
  }
  if (HaveTool("appstreamcli")) {
    EXPECT_EQ(std::system(("appstreamcli validate --no-net '" +
                           (prefix / "share/metainfo/org.treadline.Treadline.metainfo.xml").string() + "' >/dev/null").c_str()),
              0);
  }
}

TEST_F(InstallTest, TheInstalledProgramFindsItsAssetsFromAnotherFolderAndShowsTheMenu) {
  // The installed copy is moved away from where it was installed to: its assets must come from
  // beside it, not from the source tree it was built in.
  const fs::path moved = root / "moved";
  fs::rename(root / "prefix", moved);
  std::string cmd = "cd '" + (root / "elsewhere").string() + "' && timeout 200 '" + (moved / "bin/treadline").string() +
                    "' --headless --scene 1 --frames 30 --data-dir '" + (root / "data").string() +
                    "' --watch MenuCanvas.active --screenshot '" + (root / "menu.png").string() + "' --report '" +
                    (root / "report.json").string() + "' > '" + (root / "run.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Read(root / "run.txt");
  nlohmann::json report = nlohmann::json::parse(Read(root / "report.json"));
  EXPECT_EQ(report["scene"], "Game");
  EXPECT_EQ(report["watch"]["MenuCanvas.active"], true);
  EXPECT_TRUE(report["errors"].empty()) << report.dump();
  EXPECT_GT(fs::file_size(root / "menu.png"), 10000u);

  // Proof that it read the installed copy: spoil the installed scene list and it says so.
  std::ofstream(moved / "share/treadline/scenes/manifest.json") << "not a manifest";
  ASSERT_NE(std::system(cmd.c_str()), 0);
  EXPECT_NE(Read(root / "run.txt").find("scenes/manifest.json:1:2: invalid JSON"), std::string::npos) << Read(root / "run.txt");
}

}  // namespace install_test
}  // namespace tl
