// The floating on-screen joystick: it appears where the finger first touches, its knob follows the
// finger within a radius, and it publishes one vector, mainDir = (x, 0, y) of the offset / 100.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class RectTransform;
class EventSystem;
class GameManager;

class JoystickManager : public Behaviour {
 public:
  Ref<Transform> joystickIn;   // the knob
  Ref<Transform> joystickOut;  // the ring
  Vec3 pointA{0.f};
  Vec3 dir{0.f};
  Vec3 mainDir{0.f};  // read by the tank every frame

  void Start() override;
  void Update() override;
  void DisableIt();
  static void Describe(TypeBuilder<JoystickManager>& t);

 private:
  // The player's dead zone, sensitivity and inverted vertical axis (per view) applied to the
  // vector before it is published; with the default preferences it is left exactly as it is.
  Vec3 AsPlayerSetUp(Vec3 v, float deadZone) const;

  Ref<RectTransform> rect;
  Ref<GameManager> gameManager;
  Ref<EventSystem> eventSystem;  // found once: the scene has one
};

}  // namespace tl
