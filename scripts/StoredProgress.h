// The ranges of the player's stored progress, and arithmetic on coins and levels that cannot
// overflow. A hand-edited or damaged settings file is brought back inside these ranges when the
// game manager is created, and saved back so:
//   "currentLevel"                                   1 .. kMaxLevel
//   "coinCount"                                      kMinCoins .. kMaxCoins
//   "damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"   1 .. kTopUpgradeLevel
//   "tankGun<i>"                                     0 or 1; anything else becomes 0 (not bought),
//                                                    which is how the game already reads it
// "GoToGame" counts only when exactly 1 and "tutorial" only by its presence, so any value stands.
#pragma once
#include <vector>

#include "engine/store/SettingsStore.h"

namespace tl {

class StoredProgress {
 public:
  static constexpr int kMaxLevel = 1000000;
  static constexpr int kMinCoins = -1000000000;
  static constexpr int kMaxCoins = 1000000000;
  static constexpr int kTopUpgradeLevel = 10;

  static const std::vector<StoredRange>& Ranges();
  // balance + change, held within kMinCoins .. kMaxCoins.
  static int AddCoins(int balance, long long change);
  // The level after `level`, at most kMaxLevel.
  static int NextLevel(int level);
  // base + (level - 1) * perLevel, computed wide and held within the coin range.
  static int LevelReward(int base, int perLevel, int level);
};

}  // namespace tl
