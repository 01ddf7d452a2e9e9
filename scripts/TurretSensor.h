// The tutorial's aiming step: once the turret faces the target, the fire button takes over.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class GameManager;
class JoystickManager;

class TurretSensor : public Behaviour {
 public:
  Ref<SceneObject> joystickPanel;
  Ref<SceneObject> shootBtn;
  Ref<JoystickManager> joystickManager;
  Ref<GameManager> gameManager;

  void OnTriggerEnter(Collider& other) override;
  static void Describe(TypeBuilder<TurretSensor>& t);
};

}  // namespace tl
