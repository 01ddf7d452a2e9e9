#include "scripts/EnemySpawner.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "scripts/EnemySpawning.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "scripts/GameManager.h"

namespace tl {

void EnemySpawner::Awake() { gameManager = scene().FindFirst<GameManager>(true); }

std::array<int, 3> EnemySpawner::RosterOf(const GameManager& gameManager, int slot) {
  auto at = [slot = size_t(slot)](const std::vector<int>& v) { return slot < v.size() ? v[slot] : 0; };
  return {at(gameManager.enemy1InLevel), at(gameManager.enemy2InLevel), at(gameManager.enemy3InLevel)};
}

void EnemySpawner::PlanAhead() {
  // While the scene loads, the roster of the level the game manager is about to read: its
  // enemies and its kill marks are copied before play begins, so that the first frame of play
  // and the frames in which enemies arrive build nothing.
  const GameManager* manager = scene().FindFirst<GameManager>(true);
  if (!manager) return;
  std::array<int, 3> roster = RosterOf(*manager, manager->LevelSlotAhead());
  PrepareEnemies(roster, true);
  int total = roster[0] + roster[1] + roster[2];
  if (blankStar && blankStarParent && total > 0) {
    scene().PlanCopies(*blankStar, total);
    ReserveRow(total);
  }
}

void EnemySpawner::ReserveRow(int marks) {
  size_t n = size_t(std::max(marks, 0));
  blankStars.reserve(blankStars.size() + n);
  if (blankStarParent) blankStarParent->transform().ReserveChildren(n);
}

void EnemySpawner::Start() {
  if (gameManager) {
    std::array<int, 3> roster = RosterOf(*gameManager, gameManager->LevelSlot());
    howManyEnemy.assign(roster.begin(), roster.end());
  }
  totalEnemies = howManyEnemy[0] + howManyEnemy[1] + howManyEnemy[2];
  // An empty roster could never be drawn from; the scene's validation rejects it, and here the
  // spawner simply stays idle rather than loop forever.
  if (totalEnemies <= 0) spawning = false;
  PrepareEnemies(howManyEnemy, false);
  SetEnemies();
}

void EnemySpawner::PrepareEnemies(std::span<const int> counts, bool ahead) {
  // The roster says exactly how many of each kind will come: that many copies of each template
  // are made before they are needed, and every spawn then takes one (engine/core/SpawnPool.h).
  // A template that something else has prepared for is left to it: InfantryMix, which comes
  // first (on the same object, before this), splits the infantry between the rifle and the
  // rocket template.
  for (size_t k = 0; k < enemies.size() && k < counts.size(); ++k) {
    if (!enemies[k] || counts[k] <= 0 || scene().HasSpawnPool(*enemies[k])) continue;
    if (ahead) scene().PlanCopies(*enemies[k], counts[k]);
    else scene().PrepareCopies(*enemies[k], counts[k]);
  }
}

void EnemySpawner::SetEnemies() {
  if (!blankStar || !blankStarParent) return;
  if (totalEnemies > 7) {
    blankStar->transform().SetLocalScale(blankStar->transform().localScale() * 0.7f);
    if (killCounterGroup) killCounterGroup->spacing = -35;
  }
  // Room for the row first (made as the scene loaded, when it was), so adding the marks grows no list.
  ReserveRow(totalEnemies);
  for (int i = 0; i < totalEnemies; ++i) {
    SceneObject& mark = scene().Spawn(*blankStar, blankStarParent->transform().position(), math::Identity);
    mark.SetActive(true);
    mark.transform().SetParent(&blankStarParent->transform(), true);
    blankStarIns = &mark;
    blankStars.push_back(blankStarIns);
  }
}

void EnemySpawner::Update() {
  if (!spawning) return;
  spawnDelta -= scene().time.deltaTime();
  if (spawnDelta < 0) {
    spawnDelta = spawnTime;
    Spawn();
  }
}

void EnemySpawner::Spawn() {
  if (enemies.empty() || insPlaces.empty()) return;
  // The draw below repeats until it lands on a kind with enemies left; with none left it would
  // never end, so a spent roster spawns nothing.
  bool anyLeft = false;
  for (size_t k = 0; k < enemies.size() && k < howManyEnemy.size(); ++k) anyLeft = anyLeft || howManyEnemy[k] > 0;
  if (!anyLeft) return;
  enemyIsInstantiated = false;
  while (!enemyIsInstantiated) {
    whichEnemy = scene().random.Below(int(enemies.size()));
    if (size_t(whichEnemy) >= howManyEnemy.size() || howManyEnemy[size_t(whichEnemy)] <= 0) continue;
    enemyIsInstantiated = true;
    howManyEnemy[size_t(whichEnemy)] -= 1;
    whichPlace = scene().random.Below(int(insPlaces.size()));
    if (SceneObject* copy = SpawnEnemyAt(scene(), enemies[size_t(whichEnemy)], insPlaces[size_t(whichPlace)]))
      enemyIns = copy;
    spawnCount += 1;
    if (spawnCount == totalEnemies) spawning = false;
  }
}

void EnemySpawner::AddStar() {
  if (!gameManager || !gameManager->mainGameIsRunning) return;
  if (size_t(starCount) < blankStars.size()) {
    SceneObject* mark = blankStars[size_t(starCount)].Get();
    if (mark && mark->transform().childCount() > 0) mark->transform().GetChild(0)->object().SetActive(true);
  }
  starCount += 1;
  if (starCount >= totalEnemies) gameManager->Win();
}

std::string EnemySpawner::ValidateAuthoring() const {
  if (enemies.size() != 3) return "enemies must hold exactly three templates, one per roster kind";
  for (auto& e : enemies)
    if (!e) return "enemies holds an empty template";
  if (insPlaces.empty()) return "insPlaces is empty: enemies need at least one spawn point";
  return {};
}

void EnemySpawner::Describe(TypeBuilder<EnemySpawner>& t) {
  t.State("howManyEnemy", &EnemySpawner::howManyEnemy)
      .State("whichEnemy", &EnemySpawner::whichEnemy)
      .State("whichPlace", &EnemySpawner::whichPlace)
      .State("totalEnemies", &EnemySpawner::totalEnemies)
      .State("spawnCount", &EnemySpawner::spawnCount)
      .State("spawning", &EnemySpawner::spawning)
      .Field("spawnTime", &EnemySpawner::spawnTime)
      .State("spawnDelta", &EnemySpawner::spawnDelta)
      .Field("enemies", &EnemySpawner::enemies)
      .Field("insPlaces", &EnemySpawner::insPlaces)
      .State("enemyIns", &EnemySpawner::enemyIns)
      .Field("blankStar", &EnemySpawner::blankStar)
      .Field("blankStarParent", &EnemySpawner::blankStarParent)
      .Field("killCounterGroup", &EnemySpawner::killCounterGroup)
      .State("starCount", &EnemySpawner::starCount);
  t.Op("AddStar", &EnemySpawner::AddStar).Op("Spawn", &EnemySpawner::Spawn);
  t.State("blankStars", &EnemySpawner::blankStars);
  t.State("blankStarIns", &EnemySpawner::blankStarIns);
  t.State("enemyIsInstantiated", &EnemySpawner::enemyIsInstantiated);
  t.State("gameManager", &EnemySpawner::gameManager);
}

}  // namespace tl
