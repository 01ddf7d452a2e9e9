#include "scripts/InfantryMix.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "scripts/GameManager.h"

namespace tl {

void InfantryMix::Awake() { gameManager = scene().FindFirst<GameManager>(true); }

bool InfantryMix::IsRocketman(int index, int infantry, int rocketmen) {
  if (infantry <= 0 || index < 0 || index >= infantry) return false;
  rocketmen = std::clamp(rocketmen, 0, infantry);
  return (index + 1) * rocketmen / infantry > index * rocketmen / infantry;
}

void InfantryMix::PlanAhead() {
  // While the scene loads, for the level the game manager is about to read.
  if (const GameManager* manager = scene().FindFirst<GameManager>(true))
    PrepareInfantry(*manager, manager->LevelSlotAhead(), true);
}

void InfantryMix::Start() {
  if (gameManager) PrepareInfantry(*gameManager, gameManager->LevelSlot(), false);
}

void InfantryMix::PrepareInfantry(const GameManager& manager, int levelSlot, bool ahead) {
  // The spawner cannot tell which of the two templates its infantry will take; this can. Copies
  // of each are made ahead for exactly the riflemen and rocket soldiers of the level (it comes
  // before the spawner, which then leaves these two templates as prepared here).
  if (!riflemanTemplate || !rocketmanTemplate) return;
  size_t slot = size_t(levelSlot);
  if (slot >= manager.enemy1InLevel.size()) return;
  int infantry = std::max(manager.enemy1InLevel[slot], 0);
  int rocketmen = std::clamp(slot < rocketmenInLevel.size() ? rocketmenInLevel[slot] : 0, 0, infantry);
  if (ahead) {
    scene().PlanCopies(*rocketmanTemplate, rocketmen);
    scene().PlanCopies(*riflemanTemplate, infantry - rocketmen);
  } else {
    scene().PrepareCopies(*rocketmanTemplate, rocketmen);
    scene().PrepareCopies(*riflemanTemplate, infantry - rocketmen);
  }
}

void InfantryMix::Update() {
  if (!spawner || !gameManager || spawner->enemies.empty() || spawner->howManyEnemy.empty()) return;
  size_t slot = size_t(gameManager->LevelSlot());
  if (slot >= gameManager->enemy1InLevel.size()) return;
  int infantry = gameManager->enemy1InLevel[slot];
  int rocketmen = slot < rocketmenInLevel.size() ? rocketmenInLevel[slot] : 0;
  int next = infantry - spawner->howManyEnemy[0];
  const Ref<SceneObject>& pick = IsRocketman(next, infantry, rocketmen) ? rocketmanTemplate : riflemanTemplate;
  if (pick) spawner->enemies[0] = pick;
}

std::string InfantryMix::ValidateAuthoring() const {
  if (!riflemanTemplate) return "riflemanTemplate is missing";
  if (!rocketmanTemplate) return "rocketmanTemplate is missing";
  if (!spawner) return "spawner is missing";
  for (size_t i = 0; i < rocketmenInLevel.size(); ++i)
    if (rocketmenInLevel[i] < 0) return "rocketmenInLevel: level " + std::to_string(i + 1) + " is negative";
  return {};
}

}  // namespace tl
