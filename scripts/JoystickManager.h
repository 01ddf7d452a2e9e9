// The floating on-screen joystick: it appears where the finger first touches, its knob follows the
// finger within a radius, and it publishes one vector, mainDir = (x, 0, y) of the offset / 100.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class RectTransform;
class EventSystem;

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
  Ref<RectTransform> rect;
  Ref<EventSystem> eventSystem;  // found once: the scene has one
};

}  // namespace tl
