// Shared by the spawners: puts an active copy of an enemy template at a spawn point, unrotated.
#pragma once
#include "engine/core/Scene.h"

namespace tl {

// The copy, or null when the template or the point is missing.
inline SceneObject* SpawnEnemyAt(Scene& scene, const Ref<SceneObject>& original, const Ref<Transform>& place) {
  if (!original || !place) return nullptr;
  SceneObject& copy = scene.Spawn(*original, place->position(), math::Identity);
  copy.SetActive(true);
  return &copy;
}

}  // namespace tl
