/*
 * Splits the follow in two, rotation in Update and position in FixedUpdate; neither runs until
 * both references are set.
 */
#include "scripts/CamCam.h"

#include "engine/core/Scene.h"

namespace tl {

void CamCam::Update() {
  if (!target || !cameraHolder) return;
  // Keep the rig's authored pitch, take the tank's heading, never roll.
  float pitch = cameraHolder->eulerAngles().x;
  float heading = target->eulerAngles().y;
  cameraHolder->SetRotation(math::Euler(pitch, heading, 0));
}

void CamCam::FixedUpdate() {
  if (!target || !cameraHolder) return;
  Vec3 p = cameraHolder->position();
  // The clamp stops a long step from overshooting: 0.02 s closes 0.2 of the gap, 0.1 s or more all
  // of it.
  float k = math::Clamp01(scene().time.deltaTime() * 10.f);
  cameraHolder->SetPosition(p + (target->position() - p) * k);
}

void CamCam::Describe(TypeBuilder<CamCam>& t) {
  t.Field("target", &CamCam::target);
  t.Field("cameraHolder", &CamCam::cameraHolder);
}

}  // namespace tl
