// The main gun's shell pool: each shot takes the next shell of a fixed ring and fires it from the muzzle.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class ShellManager : public Behaviour {
 public:
  int index = 0;
  std::vector<Ref<SceneObject>> shells;
  int totalShells = 0;

  void Start() override { totalShells = int(shells.size()); }
  void Shoot(Transform& output);
  static void Describe(TypeBuilder<ShellManager>& t) {
    t.State("index", &ShellManager::index).Field("shells", &ShellManager::shells).State("totalShells", &ShellManager::totalShells);
  }
};

}  // namespace tl
