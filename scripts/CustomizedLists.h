// On request shows one list of objects and hides another (a button that swaps two panels).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class CustomizedLists : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> objectsToEnable;
  std::vector<Ref<SceneObject>> objectsToDisable;

  // Shows the first list, then hides the second: an object in both ends hidden.
  void Toggle();
  static void Describe(TypeBuilder<CustomizedLists>& t);
};

}  // namespace tl
