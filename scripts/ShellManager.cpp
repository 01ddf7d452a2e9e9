#include "scripts/ShellManager.h"

namespace tl {

void ShellManager::Shoot(Transform& output) {
  if (index < 0 || size_t(index) >= shells.size()) return;
  if (SceneObject* shell = shells[size_t(index)].Get()) {
    shell->transform().SetPosition(output.position());
    shell->transform().SetRotation(output.rotation());
    shell->SetActive(true);
  }
  index += 1;
  if (index > totalShells - 1) index = 0;
}

}  // namespace tl
