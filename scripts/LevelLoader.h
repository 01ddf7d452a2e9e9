// The loading scene's bar: loads the game scene in the background and hands over only when the
// bar, which fills at most 0.15 per second, is full.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Image;
class AsyncLoad;

class LevelLoader : public Behaviour {
 public:
  Ref<Image> loadingLine;
  float currentValue = 0;
  float targetValue = 0;
  float animationSpeed = 0.15f;  // fixed in code
  int sceneIndex = 1;
  int currentLevel = 0;
  int firstLevelSceneIndex = 1;  // fixed in code

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Describe(TypeBuilder<LevelLoader>& t);

 private:
  AsyncLoad* loadOperation = nullptr;  // owned by the scene manager
};

}  // namespace tl
