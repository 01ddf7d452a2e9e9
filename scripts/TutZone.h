// The tutorial's first stop: when the tank drives in, the anti-tank target and the view hint appear.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class GameManager;

class TutZone : public Behaviour {
 public:
  Ref<SceneObject> antitankTut;
  Ref<SceneObject> bottomPanel;
  Ref<GameManager> gameManager;

  void OnTriggerEnter(Collider& other) override;
  static void Describe(TypeBuilder<TutZone>& t);
};

}  // namespace tl
