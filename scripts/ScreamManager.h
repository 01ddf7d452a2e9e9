// A ring of objects shown one after another on each call, wrapping round (cries, flashes).
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class ScreamManager : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> objects;

  // Activates the next object of the ring. An empty ring does nothing.
  void EnableObject();

  void Start() override;
  static void Describe(TypeBuilder<ScreamManager>& t);

 private:
  int index = 0;         // the next object
  int totalObjects = 0;  // taken before the first frame
};

}  // namespace tl
