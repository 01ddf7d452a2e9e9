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
