/*
 * Aims afresh at the camera's current position; with no camera set, the rotation stays untouched.
 */
#include "scripts/LookAtCamera.h"

namespace tl {

void LookAtCamera::Update() {
  if (theCamera) transform().LookAt(theCamera->transform().position(), math::Up);
}

void LookAtCamera::Describe(TypeBuilder<LookAtCamera>& t) { t.Field("theCamera", &LookAtCamera::theCamera); }

}  // namespace tl
