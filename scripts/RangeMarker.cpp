/*
 * Decides each frame from the game state, the enemy's tag and the camera distance whether the
 * marker shows, and rescales it only while it does.
 */
#include "scripts/RangeMarker.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "scripts/GameManager.h"

namespace tl {

void RangeMarker::Awake() { gameManager = scene().FindFirst<GameManager>(true); }

void RangeMarker::LateUpdate() {
  if (!marker) return;
  Camera* camera = Camera::Main(scene());
  // A missing camera gives distance 0 here, and the test for show also rejects it.
  float distance = camera ? glm::length(transform().position() - camera->transform().position()) : 0.f;
  bool inPlay = gameManager && gameManager->mainGameIsRunning;
  bool show = inPlay && camera && enemy && enemy->CompareTag("Enemy") && distance > showBeyond;
  if (marker->activeSelf() != show) marker->SetActive(show);
  if (!show) return;
  Vec3 parentScale = transform().lossyScale();
  // Local scale is multiplied by the parent's, so x and y are divided by it: at distance 100 s is
  // 0.04, and under a parent scaled by 2 the marker gets 0.02. A zero parent scale skips the
  // division.
  float s = distance * scalePerDistance;
  marker->transform().SetLocalScale(
      {parentScale.x != 0 ? s / parentScale.x : s, parentScale.y != 0 ? s / parentScale.y : s, s});
}

void RangeMarker::Describe(TypeBuilder<RangeMarker>& t) {
  t.Field("marker", &RangeMarker::marker);
  t.Field("enemy", &RangeMarker::enemy);
  t.Field("showBeyond", &RangeMarker::showBeyond);
  t.Field("scalePerDistance", &RangeMarker::scalePerDistance);
  t.State("gameManager", &RangeMarker::gameManager);
}

}  // namespace tl
