// Which of a level's infantry carry rockets. The roster counts infantry as one kind; before each
// spawn this points the spawner's infantry template at a rifleman or a rocket soldier, spreading
// the level's rocket soldiers evenly through its infantry with the first ones riflemen.
// It sits before the spawner on the same object so that it has chosen before the spawner draws.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "scripts/EnemySpawner.h"

namespace tl {

class GameManager;

class InfantryMix : public Behaviour {
 public:
  Ref<SceneObject> riflemanTemplate;
  Ref<SceneObject> rocketmanTemplate;
  std::vector<int> rocketmenInLevel;  // per level, like the game manager's roster lists
  Ref<EnemySpawner> spawner;

  void Awake() override;
  void PlanAhead() override;
  void Start() override;
  void Update() override;
  // Whether the infantryman spawned `index`-th (from 0) of `infantry` is one of `rocketmen`.
  static bool IsRocketman(int index, int infantry, int rocketmen);
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<InfantryMix>& t) {
    t.Field("riflemanTemplate", &InfantryMix::riflemanTemplate)
        .Field("rocketmanTemplate", &InfantryMix::rocketmanTemplate)
        .Field("rocketmenInLevel", &InfantryMix::rocketmenInLevel)
        .Field("spawner", &InfantryMix::spawner);
  }

 private:
  // Copies of both templates for the infantry of level `slot`: made now, or asked of the scene to
  // be made while it loads (ahead).
  void PrepareInfantry(const GameManager& manager, int levelSlot, bool ahead);
  Ref<GameManager> gameManager;
};

}  // namespace tl
