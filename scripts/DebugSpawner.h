// The debug console's and the play tests' drill range: it holds the level's roster back and puts
// a rifleman or a rocket soldier at a known place, or raises a concrete block there as cover, so
// that a fight can be set up by name from an input script.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/io/TypeBuilder.h"
#include "scripts/EnemySpawner.h"

namespace tl {

class DebugSpawner : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> templates;  // 0 rifleman, 1 rocket soldier
  std::vector<Ref<Transform>> places;
  Ref<SceneObject> cover;
  Ref<EnemySpawner> spawner;

  // Stops the roster's spawns (already spawned enemies carry on).
  void HoldRoster() {
    if (spawner) spawner->spawning = false;
  }
  void SpawnRifleman(int place) { SpawnAt(0, place); }
  void SpawnRocketman(int place) { SpawnAt(1, place); }
  void RaiseCover(int place);
  static void Describe(TypeBuilder<DebugSpawner>& t) {
    t.Field("templates", &DebugSpawner::templates)
        .Field("places", &DebugSpawner::places)
        .Field("cover", &DebugSpawner::cover)
        .Field("spawner", &DebugSpawner::spawner);
    t.Op("HoldRoster", &DebugSpawner::HoldRoster)
        .Op("SpawnRifleman", &DebugSpawner::SpawnRifleman)
        .Op("SpawnRocketman", &DebugSpawner::SpawnRocketman)
        .Op("RaiseCover", &DebugSpawner::RaiseCover);
  }

 private:
  void SpawnAt(size_t kind, int place);
};

}  // namespace tl
