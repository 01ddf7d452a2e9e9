// A fixed ring of ready-made effect objects (sparks, explosions) shown again and again at impacts
// instead of being created per hit. Each effect switches itself off when it has played.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Enabler : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> objects;
  int index = 0;
  int totalObject = 0;
  Vec3 offset{0.f};
  bool selfCreation = false;
  float creationDelay = 0;
  Ref<SceneObject> theObject;

  void PlanAhead() override;
  void Awake() override;
  // Shows the next effect at appearPlace + offset. A ring that has not filled up to the next slot
  // yet (a self-filling pool asked too early) shows nothing rather than reading past its end.
  void EnableObject(Transform& appearPlace);
  static void Describe(TypeBuilder<Enabler>& t);

 private:
  Routine CreateObjects();
};

}  // namespace tl
