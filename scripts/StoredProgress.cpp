/*
 * Supplies the table of permitted ranges and the coin and level sums, which stop at their limits
 * instead of wrapping.
 */
#include "scripts/StoredProgress.h"

#include <algorithm>

namespace tl {

const std::vector<StoredRange>& StoredProgress::Ranges() {
  static const std::vector<StoredRange> ranges = {
      {"currentLevel", false, 1, kMaxLevel},
      {"coinCount", false, kMinCoins, kMaxCoins},
      {"damageLevel", false, 1, kTopUpgradeLevel},
      {"armorLevel", false, 1, kTopUpgradeLevel},
      {"wheelsLevel", false, 1, kTopUpgradeLevel},
      {"reloadLevel", false, 1, kTopUpgradeLevel},
      {"tankGun", true, 0, 1, true, 0},
  };
  return ranges;
}

int StoredProgress::AddCoins(int balance, long long change) {
  // The change is limited first so that the sum cannot overflow; four times kMaxCoins still
  // exceeds the whole span between the lowest and highest balance, so the result is unaffected.
  long long sum = (long long)std::clamp(balance, kMinCoins, kMaxCoins) + std::clamp<long long>(change, -4LL * kMaxCoins, 4LL * kMaxCoins);
  return int(std::clamp<long long>(sum, kMinCoins, kMaxCoins));
}

// Limiting before adding 1 keeps the largest int from overflowing; kMaxLevel stays kMaxLevel, and
// a negative level gives 1.
int StoredProgress::NextLevel(int level) { return std::clamp(level, 0, kMaxLevel - 1) + 1; }

int StoredProgress::LevelReward(int base, int perLevel, int level) {
  long long reward = (long long)base + ((long long)level - 1) * perLevel;
  return int(std::clamp<long long>(reward, kMinCoins, kMaxCoins));
}

}  // namespace tl
