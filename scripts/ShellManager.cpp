#include "scripts/ShellManager.h"

#include "engine/render/TrailRenderer.h"

namespace tl {

void ShellManager::Shoot(Transform& output) {
  if (index < 0 || size_t(index) >= shells.size()) return;
  if (SceneObject* shell = shells[size_t(index)].Get()) {
    // A shell still in flight is recalled to the muzzle: its smoke starts afresh there instead of
    // streaking back from wherever the shell had got to.
    if (shell->activeSelf()) TrailRenderer::ClearAllIn(*shell);
    shell->transform().SetPosition(output.position());
    shell->transform().SetRotation(output.rotation());
    shell->SetActive(true);
  }
  index += 1;
  if (index > totalShells - 1) index = 0;
}

}  // namespace tl
