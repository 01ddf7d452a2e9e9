// Keeps a minimap marker over its parent at the marker's own height, and pulls it back onto the
// rim of the minimap's disc when the parent is farther than the minimap shows, so a far enemy
// still shows which way it lies.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class StayInside : public Behaviour {
 public:
  // Expected at the top of the scene: its local position is its world one. Left unset (a marker in
  // a prefab cannot name the scene's camera), it is the scene's minimap camera, found at start.
  Ref<Transform> MinimapCam;
  float MinimapSize = 0;      // radius the marker stays within

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<StayInside>& t);

 private:
  Vec3 parentPos{0.f};
};

}  // namespace tl
