// An optional second spawner: sends the level's extra enemies, outside the counted roster.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class GameManager;

class EnemySpawnerUnlimmited : public Behaviour {
 public:
  // Start replaces this with the level's single count; Spawn does not lower it and counts in
  // spawnCount instead.
  std::vector<int> howManyEnemy{0};
  int whichEnemy = 0;
  int whichPlace = 0;
  int totalEnemies = 3;
  int spawnCount = 0;
  float spawnTime = 5;
  // Seconds to the next spawn, counted down only while the game runs; the small first value brings
  // the first enemy well before a full spawnTime.
  float spawnDelta = 0.1f;
  bool spawning = true;
  std::vector<Ref<SceneObject>> enemies;
  std::vector<Ref<Transform>> insPlaces;
  Ref<SceneObject> enemyIns;

  void Awake() override;
  void PlanAhead() override;
  void Start() override;
  void Update() override;
  void Spawn();
  static void Describe(TypeBuilder<EnemySpawnerUnlimmited>& t);

 private:
  Ref<GameManager> gameManager;
};

}  // namespace tl
