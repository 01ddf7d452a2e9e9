// Starts the analytics service when the application starts.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class superinit : public Behaviour {
 public:
  void Awake() override;
  void OnQuorvaneReady() {}  // the service's ready callback; the game needs nothing from it
  static void Describe(TypeBuilder<superinit>&) {}
};

}  // namespace tl
