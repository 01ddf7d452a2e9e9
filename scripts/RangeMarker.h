// A small marker over an enemy that is far away: shown while the enemy is alive and farther than
// showBeyond from the main camera, and kept about the same size on screen at any distance, so
// that a distant soldier or car can be found at a glance. Hidden close by, where the enemy itself
// is plain to see and the marker would only be in the way, and outside play (the menu's view of
// the field shows no targets).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class GameManager;

class RangeMarker : public Behaviour {
 public:
  Ref<SceneObject> marker;  // the marker's world canvas, a child of this object
  Ref<SceneObject> enemy;   // whose tag says whether it is still in the fight
  float showBeyond = 35;
  // The marker's scale per unit of distance from the camera: its size on screen stays the same.
  float scalePerDistance = 0.0004f;

  void Awake() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<RangeMarker>& t);

 private:
  Ref<GameManager> gameManager;
};

}  // namespace tl
