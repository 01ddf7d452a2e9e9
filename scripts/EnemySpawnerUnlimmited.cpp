#include "scripts/EnemySpawnerUnlimmited.h"

#include "engine/core/Scene.h"
#include "scripts/EnemySpawning.h"
#include "scripts/GameManager.h"

namespace tl {

void EnemySpawnerUnlimmited::Awake() { gameManager = scene().FindFirst<GameManager>(true); }

namespace {

int SentInSlot(const GameManager& manager, int slot) {
  return size_t(slot) < manager.enemy4InLevel.size() ? manager.enemy4InLevel[size_t(slot)] : 0;
}

}  // namespace

void EnemySpawnerUnlimmited::PlanAhead() {
  // While the scene loads, the copies Start would make for the level the game manager is about
  // to read.
  const GameManager* manager = scene().FindFirst<GameManager>(true);
  int count = manager ? SentInSlot(*manager, manager->LevelSlotAhead()) : 0;
  if (spawning && count > 0)
    for (auto& t : enemies)
      if (t) scene().PlanCopies(*t, count);
}

void EnemySpawnerUnlimmited::Start() {
  int count = gameManager ? SentInSlot(*gameManager, gameManager->LevelSlot()) : 0;
  howManyEnemy = {count};
  totalEnemies = count;
  if (totalEnemies <= 0) spawning = false;
  // Its templates are drawn at random with no limit each, so any one of them may be asked for
  // every time: each gets a copy made ahead for every enemy this level sends (engine/core/SpawnPool.h).
  if (spawning)
    for (auto& t : enemies)
      if (t) scene().PrepareCopies(*t, totalEnemies);
}

void EnemySpawnerUnlimmited::Update() {
  if (!gameManager || !gameManager->mainGameIsRunning || !spawning) return;
  spawnDelta -= scene().time.deltaTime();
  if (spawnDelta < 0) {
    spawnDelta = spawnTime;
    Spawn();
  }
}

void EnemySpawnerUnlimmited::Spawn() {
  if (enemies.empty() || insPlaces.empty()) return;
  whichEnemy = scene().random.Below(int(enemies.size()));
  whichPlace = scene().random.Below(int(insPlaces.size()));
  if (SceneObject* copy = SpawnEnemyAt(scene(), enemies[size_t(whichEnemy)], insPlaces[size_t(whichPlace)]))
    enemyIns = copy;
  spawnCount += 1;
  if (spawnCount == totalEnemies) spawning = false;
}

void EnemySpawnerUnlimmited::Describe(TypeBuilder<EnemySpawnerUnlimmited>& t) {
  t.Field("spawnTime", &EnemySpawnerUnlimmited::spawnTime)
      .State("spawnDelta", &EnemySpawnerUnlimmited::spawnDelta)
      .Field("spawning", &EnemySpawnerUnlimmited::spawning)
      .State("spawnCount", &EnemySpawnerUnlimmited::spawnCount)
      .State("totalEnemies", &EnemySpawnerUnlimmited::totalEnemies)
      .Field("enemies", &EnemySpawnerUnlimmited::enemies)
      .Field("insPlaces", &EnemySpawnerUnlimmited::insPlaces)
      .State("enemyIns", &EnemySpawnerUnlimmited::enemyIns);
  t.State("gameManager", &EnemySpawnerUnlimmited::gameManager);
  t.State("howManyEnemy", &EnemySpawnerUnlimmited::howManyEnemy);
  t.State("whichEnemy", &EnemySpawnerUnlimmited::whichEnemy);
  t.State("whichPlace", &EnemySpawnerUnlimmited::whichPlace);
}

}  // namespace tl
