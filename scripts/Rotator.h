// Spins its object about an axis of the object's own frame, for wheels, rotors and decoration.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Rotator : public Behaviour {
 public:
  float rotationSpeed = 10;   // degrees per second
  Vec3 targetAxis{0, 1, 0};   // in the object's own frame; its length scales the rate
  bool stopRotating = false;  // written by the helicopter and the cars

  void Update() override;
  static void Describe(TypeBuilder<Rotator>& t);
};

}  // namespace tl
