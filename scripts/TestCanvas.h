// Test switches: each button toggles its object and turns red while the object is off.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"

namespace tl {

class TestCanvas : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<Image>> btnImages;  // the button of each object, same index

  // Toggles objects[n]; its button turns red (off) or white (on). An index outside either list
  // does nothing.
  void ObjectState(int n);
  static void Describe(TypeBuilder<TestCanvas>& t);
};

}  // namespace tl
