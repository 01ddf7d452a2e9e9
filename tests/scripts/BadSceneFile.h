// A scene file of a test's own, written into a fresh assets folder of its own and loaded, for the
// tables of badly authored values: the first line of the load's error, or "loaded".
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"

namespace tl {

class BadSceneFile {
 public:
  explicit BadSceneFile(const std::string& name)
      : root_(std::filesystem::temp_directory_path() /
              ("treadline-authoring-" + std::to_string(::getpid()) + "-" + name)) {
    RegisterGameTypes();
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "scenes");
  }
  ~BadSceneFile() { std::filesystem::remove_all(root_); }
  BadSceneFile(const BadSceneFile&) = delete;

  std::string LoadFailure(const std::string& objects) const {
    std::ofstream(root_ / "scenes" / "Bad.json") << R"({ "name": "Bad", "objects": [ )" + objects + " ] }";
    Scene scene;
    try {
      SceneLoader(root_).LoadSceneAsset("scenes/Bad.json", scene);
    } catch (const LoadError& e) {
      std::string all = e.what();
      return all.substr(0, all.find('\n'));
    }
    return "loaded";
  }

 private:
  std::filesystem::path root_;
};

}  // namespace tl
