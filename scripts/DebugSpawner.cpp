/*
 * Bounds-checks indexes given by number and logs an error instead of reading past the lists.
 */
#include "scripts/DebugSpawner.h"

#include "engine/core/Log.h"
#include "scripts/EnemySpawning.h"

namespace tl {

void DebugSpawner::SpawnAt(size_t kind, int place) {
  if (kind >= templates.size() || place < 0 || size_t(place) >= places.size()) {
    scene().log().Error("DebugSpawner: no template " + std::to_string(kind) + " or place " + std::to_string(place));
    return;
  }
  // An empty template or place reference passes the range check but spawns nothing, without a log
  // line.
  SpawnEnemyAt(scene(), templates[kind], places[size_t(place)]);
}

void DebugSpawner::RaiseCover(int place) {
  // The place is dereferenced below, so an empty reference is refused here too.
  if (!cover || place < 0 || size_t(place) >= places.size() || !places[size_t(place)]) {
    scene().log().Error("DebugSpawner: no cover or no place " + std::to_string(place));
    return;
  }
  cover->transform().SetPosition(places[size_t(place)]->position());
  cover->SetActive(true);
}

}  // namespace tl
