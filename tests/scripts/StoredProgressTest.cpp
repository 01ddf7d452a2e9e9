// Stored progress from a damaged or hand-edited settings file: every value out of its range comes
// back inside it when the game starts, and is saved back so; coin and level arithmetic saturates
// instead of overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "scripts/GameManager.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/StoredProgress.h"
#include "scripts/TankController.h"
#include "tests/scripts/GameFixture.h"

namespace tl {
namespace test {
namespace stored_progress_test {

// One damaged setting: its key, the number put in the file and the value the game must settle on.
// The kind of key decides which live effects the test also checks.
struct StoredCase {
  const char* name;
  const char* key;
  long long stored;  // written to the file as is, so it may be beyond 32 bits
  int sane;          // what the game reads and what is saved back
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

// Levels and coins stop at the nearest bound, so an armorLevel of 11 becomes 10 and a reloadLevel
// of -3 becomes 1. The gun flags differ: 2 falls back to 0, not to the nearer 1, so a damaged flag
// does not grant a gun.
const StoredCase kStoredCases[] = {
    {"LevelZero", "currentLevel", 0, 1},
    {"LevelNegative", "currentLevel", INT_MIN, 1},
    {"LevelPastTheTop", "currentLevel", INT_MAX, StoredProgress::kMaxLevel},
    {"CoinsPastTheTop", "coinCount", INT_MAX, StoredProgress::kMaxCoins},
    {"CoinsPastTheBottom", "coinCount", INT_MIN, StoredProgress::kMinCoins},
    {"DamageZero", "damageLevel", 0, 1},
    {"ArmorPastTheTop", "armorLevel", 11, 10},
    {"WheelsHuge", "wheelsLevel", INT_MAX, 10},
    {"ReloadNegative", "reloadLevel", -3, 1},
    {"GunFlagTwo", "tankGun2", 2, 0},
    {"GunFlagNegative", "tankGun0", -1, 0},
};

class StoredProgressLoad : public GameFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredProgressLoad, ComesBackInsideItsRangeAndIsSavedSo) {
  const StoredCase& c = GetParam();
  {
    // The inner block closes the stream, and so flushes the file, before the restart reads it.
    std::ofstream out(dir / "settings.json");
    // For currentLevel and coinCount the key appears twice in the object; the case relies on the
    // later, damaged value winning over the good one.
    out << "{\"currentLevel\": 2, \"coinCount\": 50, \"tutorial\": 1, \"" << c.key << "\": " << c.stored << "}";
  }
  RestartProgram();
  GameRig rig = StartGame();
  Run(0.5f);
  EXPECT_EQ(SavedInt(c.key), c.sane) << "saved back sane";
  if (std::string(c.key) == "currentLevel") {
    EXPECT_EQ(rig.gm->currentLevel, c.sane);
  }
  if (std::string(c.key) == "coinCount") {
    EXPECT_EQ(rig.gm->coinCount, c.sane);
  }
  if (std::string(c.key) == "wheelsLevel") {
    // The shop replays one upgrade per level above the first: nine, not two billion.
    EXPECT_NEAR(rig.tank->speedFactor, 1.f + 0.1f * 9, 1e-4f);
  }
  // Level 10 means nine upgrades of 500 on a base of 1000, so 5500.
  if (std::string(c.key) == "armorLevel") {
    EXPECT_NEAR(rig.health->maxHealth, 1000.f + 500.f * 9, 1e-2f);
  }
  // The warning must quote the number as it stood in the file, before correction. The search below
  // accepts a line that merely starts with this text, so the rest of the message may change.
  const std::string warning = "settings: \"" + std::string(c.key) + "\" = " + std::to_string(c.stored) + " is outside";
  bool warned = false;
  for (auto& line : log.Lines()) warned |= line.rfind(warning, 0) == 0;
  EXPECT_TRUE(warned) << "the log says which value was changed";
  // Values in range are left as they were.
  EXPECT_EQ(SavedInt("coinCount"), std::string(c.key) == "coinCount" ? c.sane : 50);
}

INSTANTIATE_TEST_SUITE_P(Ranges, StoredProgressLoad, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

// This shares the fixture but has no parameter, so GetParam must not be called here.
TEST_F(StoredProgressLoad, ALevelAboveTheRowsTopIsHeldAtTheTop) {
  store->SetInt("currentLevel", 1);
  store->SetInt("tutorial", 1);
  store->SetInt("reloadLevel", 9);
  store->Save();
  RestartProgram();
  GameRig::Options few;
  few.dotsPerRow = 4;  // the row's top is 4
  GameRig rig = StartGame(few);
  EXPECT_EQ(rig.gm->reloadLevel, 4);
  // Level 4 is three upgrades above the first: 0.3 + 0.075 = 0.375.
  EXPECT_NEAR(rig.tank->reloadSpeed, 0.3f + 0.025f * 3, 1e-5f);
}

TEST(StoredProgressArithmetic, SaturatesAtTheEndsOfTheRanges) {
  struct Case {
    int balance;
    long long change;
    int expected;
  };
  // A balance may go below zero, as 100 - 300 shows. INT_MAX + INT_MAX is 4294967294, so the sum
  // has to be formed in more than 32 bits before it is clamped.
  for (const Case& c : std::initializer_list<Case>{{100, -300, -200},
                                                   {StoredProgress::kMaxCoins - 5, 10, StoredProgress::kMaxCoins},
                                                   {StoredProgress::kMinCoins + 5, -10, StoredProgress::kMinCoins},
                                                   {INT_MAX, INT_MAX, StoredProgress::kMaxCoins},
                                                   {INT_MIN, INT_MIN, StoredProgress::kMinCoins},
                                                   {0, LLONG_MAX, StoredProgress::kMaxCoins}}) {
    EXPECT_EQ(StoredProgress::AddCoins(c.balance, c.change), c.expected) << c.balance << " + " << c.change;
  }
  EXPECT_EQ(StoredProgress::NextLevel(1), 2);
  EXPECT_EQ(StoredProgress::NextLevel(StoredProgress::kMaxLevel), StoredProgress::kMaxLevel);
  EXPECT_EQ(StoredProgress::NextLevel(INT_MAX), StoredProgress::kMaxLevel);
  // The third level is two steps above the first: 100 + 25 * 2 = 150.
  EXPECT_EQ(StoredProgress::LevelReward(100, 25, 3), 150);
  EXPECT_EQ(StoredProgress::LevelReward(100, 25, INT_MAX), StoredProgress::kMaxCoins);
  EXPECT_EQ(StoredProgress::LevelReward(INT_MAX, INT_MAX, INT_MIN), StoredProgress::kMinCoins);
}

TEST_F(StoredProgressLoad, WinAndRewardAtTheTopLevelStayInRange) {
  store->SetInt("currentLevel", StoredProgress::kMaxLevel);
  // The balance starts 10 short of the top, so the win must add at least 10 and the sum must stop
  // at the cap.
  store->SetInt("coinCount", StoredProgress::kMaxCoins - 10);
  store->SetInt("tutorial", 1);
  store->Save();
  RestartProgram();
  GameRig rig = StartGame();
  rig.gm->PlayBtn();
  rig.gm->Win();
  Run(2.5f);
  EXPECT_EQ(rig.gm->currentLevel, StoredProgress::kMaxLevel);
  EXPECT_EQ(rig.gm->coinCount, StoredProgress::kMaxCoins);
  EXPECT_EQ(SavedInt("coinCount"), StoredProgress::kMaxCoins);
}

}  // namespace stored_progress_test
}  // namespace test
}  // namespace tl
