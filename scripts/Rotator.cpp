/*
 * Turns the object each frame in proportion to the elapsed time, so the frame rate does not change
 * the speed; the defaults give 1 degree in 0.1 s.
 */
#include "scripts/Rotator.h"

#include "engine/core/Scene.h"

namespace tl {

void Rotator::Update() {
  if (stopRotating) return;
  transform().Rotate(targetAxis * scene().time.deltaTime() * rotationSpeed, Transform::Space::Self);
}

void Rotator::Describe(TypeBuilder<Rotator>& t) {
  t.Field("rotationSpeed", &Rotator::rotationSpeed);
  t.Field("targetAxis", &Rotator::targetAxis);
  t.Field("stopRotating", &Rotator::stopRotating);
}

}  // namespace tl
