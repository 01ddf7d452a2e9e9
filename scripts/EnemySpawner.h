// The level's main spawner: sends the roster one enemy at a time at random spawn points, shows a
// kill mark per enemy, fills a mark for each kill and wins the level when every mark is filled.
#pragma once
#include <array>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class GameManager;
class HorizontalLayoutGroup;

class EnemySpawner : public Behaviour {
 public:
  std::vector<int> howManyEnemy{0, 0, 0};
  int whichEnemy = 0;
  int whichPlace = 0;
  int totalEnemies = 3;
  int spawnCount = 0;
  bool spawning = true;
  float spawnTime = 5;
  float spawnDelta = 1;
  std::vector<Ref<SceneObject>> enemies;  // one template per roster kind
  std::vector<Ref<Transform>> insPlaces;
  Ref<SceneObject> enemyIns;
  std::vector<Ref<SceneObject>> blankStars;
  Ref<SceneObject> blankStar;
  Ref<SceneObject> blankStarParent;
  Ref<SceneObject> blankStarIns;
  Ref<HorizontalLayoutGroup> killCounterGroup;
  bool enemyIsInstantiated = false;
  int starCount = 0;

  void Awake() override;
  void PlanAhead() override;
  void Start() override;
  void Update() override;
  void SetEnemies();
  void Spawn();
  void AddStar();
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<EnemySpawner>& t);

 private:
  // Copies of the templates made ahead, as many of each as the roster sends.
  // Copies of each kind's template for the roster `counts`: made now, or asked of the scene to be
  // made while it loads (ahead).
  void PrepareEnemies(std::span<const int> counts, bool ahead);
  void ReserveRow(int marks);  // room for the kill marks in the row and its list
  static std::array<int, 3> RosterOf(const GameManager& gameManager, int slot);
  Ref<GameManager> gameManager;
};

}  // namespace tl
