/*
 * Starts the game scene loading but holds back its activation, then lets the bar chase the load's
 * progress and releases the scene once the bar is full. Awake picks the scene index that Start
 * loads; without a load operation Update does nothing.
 */
#include "scripts/LevelLoader.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/io/SceneManager.h"
#include "engine/ui/Image.h"

namespace tl {

void LevelLoader::Awake() { sceneIndex = firstLevelSceneIndex; }

void LevelLoader::Start() {
  currentValue = 0;
  targetValue = 0;
  if (loadingLine) loadingLine->fillAmount = 0;
  if (SceneManager* scenes = scene().engine().scenes) {
    loadOperation = scenes->LoadSceneAsync(sceneIndex);
    if (loadOperation) loadOperation->allowSceneActivation = false;
  }
}

void LevelLoader::Update() {
  if (!loadOperation) return;
  // Progress of 0.9 counts as a full bar, so 0.45 fills half of it.
  targetValue = loadOperation->progress() / 0.9f;
  currentValue = math::MoveTowards(currentValue, targetValue, animationSpeed * scene().time.deltaTime());
  if (loadingLine) loadingLine->fillAmount = currentValue;
  // The tolerance absorbs rounding in the division above. At 0.15 per second this takes at least
  // about 6.7 seconds.
  if (std::fabs(currentValue - 1.f) <= 1e-6f) loadOperation->allowSceneActivation = true;
}

void LevelLoader::Describe(TypeBuilder<LevelLoader>& t) {
  t.Field("loadingLine", &LevelLoader::loadingLine);
  t.State("currentValue", &LevelLoader::currentValue);
  t.State("targetValue", &LevelLoader::targetValue);
  t.State("animationSpeed", &LevelLoader::animationSpeed);
  t.State("sceneIndex", &LevelLoader::sceneIndex);
  t.State("currentLevel", &LevelLoader::currentLevel);
  t.State("firstLevelSceneIndex", &LevelLoader::firstLevelSceneIndex);
}

}  // namespace tl
