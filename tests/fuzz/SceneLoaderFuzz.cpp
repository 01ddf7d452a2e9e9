#include "tests/fuzz/SceneLoaderFuzz.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"

namespace scene_loader_fuzz {

namespace fs = std::filesystem;

// A private assets folder: the shipped prefabs, a slot for the input as a prefab, and a scene
// that uses that prefab with an override of each kind.
struct FuzzAssets {
  fs::path root;
  FuzzAssets() {
    tl::RegisterEngineTypes();
    tl::RegisterGameTypes();
    root = fs::temp_directory_path() / ("treadline-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "scenes");
    fs::copy(fs::path(TL_SOURCE_DIR) / "assets" / "prefabs", root / "prefabs", fs::copy_options::recursive);
    std::ofstream(root / "scenes" / "UsesFuzzed.json")
        << R"({"objects": [{"prefab": "prefabs/Fuzzed.json", "id": "f", "name": "Fuzzed",
               "position": [1, 2, 3], "overrides": {"name": "Renamed", "active": false}},
              {"prefab": "prefabs/Fuzzed.json"}]})";
  }
  ~FuzzAssets() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void Write(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Builds everything the load makes, then drops it without waking it.
void LoadAndDrop(tl::SceneLoader& loader, const fs::path& file) {
  tl::Scene scene;
  try {
    loader.BeginFile(file, scene);
    loader.Step(INT_MAX);
  } catch (const tl::LoadError&) {
    return;  // refused with a message: the expected end for most inputs
  }
  loader.Abandon();
  scene.Frame(0.02f);
}

}  // namespace scene_loader_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace scene_loader_fuzz;
  static FuzzAssets assets;
  tl::SceneLoader loader(assets.root);
  Write(assets.root / "scenes" / "Fuzzed.json", data, size);
  LoadAndDrop(loader, assets.root / "scenes" / "Fuzzed.json");
  Write(assets.root / "prefabs" / "Fuzzed.json", data, size);
  LoadAndDrop(loader, assets.root / "scenes" / "UsesFuzzed.json");
  return 0;
}
