// The upgrade shop of the game manager: levels read back and re-applied to the tank at creation,
// upgrade purchases paid through the balance, the rows' top level, and the free extra guns.
#include <gtest/gtest.h>

#include <map>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scripts/PriceButton.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/TankController.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace shop_test {

// Runs the shop against a prepared store: Saved writes levels and coins, StartGame builds a game
// from them, and the tests then press the manager's buy methods and read the result from the rig,
// the tank and the saved data. RestartProgram followed by a second StartGame shows whether a
// purchase outlives the run. The row values double as indices into the key names, the rig's dots
// and prices and the table of button methods, so their order must match in all of them.
enum Row { kDamage, kArmor, kWheels, kReload };
const char* const kKeys[] = {"damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"};

class ShopTest : public GameFixture {
 protected:
  // A saved later-run store: every row at 1 unless given; a level of 0 leaves the key out.
  void Saved(std::map<Row, int> levels, int coins) {
    store->SetInt("currentLevel", 1);
    store->SetInt("coinCount", coins);
    store->SetInt("tutorial", 1);
    for (int k = 0; k < 4; ++k) {
      // The count check tells a row that was not given, which becomes 1, from one given as 0,
      // which must stay 0 so that its key is left out.
      int level = levels.count(Row(k)) ? levels[Row(k)] : 1;
      if (level > 0) store->SetInt(kKeys[k], level);
    }
    store->Save();
  }
  // Counts lit dots wherever they are, so it serves only the failure messages; the checks
  // themselves use LitFromStart.
  static int Lit(const GameRig& rig, Row row) {
    int n = 0;
    for (SceneObject* d : rig.dots[row]) n += d->activeSelf();
    return n;
  }
  // Compares every dot with its expected state, so a gap fails even when the number of lit dots is
  // right: dots 0 and 2 lit do not pass for n = 2.
  static bool LitFromStart(const GameRig& rig, Row row, int n) {
    for (size_t i = 0; i < rig.dots[row].size(); ++i)
      if (rig.dots[row][i]->activeSelf() != (int(i) < n)) return false;
    return true;
  }
  // What the tank shows of the upgrade calls it has had since it was loaded.
  static int ArmorCalls(const GameRig& rig) { return int((rig.health->maxHealth - 1000.f) / 500.f + 0.5f); }
  // Works back from the tank's value to the number of calls, at 0.1 per call from a start of 1.
  // The added 0.5 rounds to the nearest whole number, since the cast alone would cut a float
  // result such as 1.9999 down to 1.
  static int WheelsCalls(const GameRig& rig) { return int((rig.tank->speedFactor - 1.f) / 0.1f + 0.5f); }
  // Same method with a start of 0.3 and 0.025 per call: a stored level of 4 gives 0.375, which
  // reads as 3 calls.
  static int ReloadCalls(const GameRig& rig) { return int((rig.tank->reloadSpeed - 0.3f) / 0.025f + 0.5f); }
};

// ---------------------------------------------------------------- loading

struct LoadCase {
  const char* name;
  Row row;
  // Level written to the store before the game starts; 0 means that the key is missing.
  int stored;
  const char* price;
  int lit;
  // A stored level stands for one call fewer, because level 1 is the tank as it comes: armour at
  // 10 expects 9 calls. The damage row expects none at any level.
  int armorCalls, wheelsCalls, reloadCalls;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class ShopLoad : public ShopTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ShopLoad, LaterRunLightsTheDotsShowsThePriceAndReappliesTheUpgrades) {
  const LoadCase& c = GetParam();
  Saved({{c.row, c.stored}}, 0);
  GameRig rig = StartGame();
  EXPECT_EQ(rig.prices[c.row]->text, c.price);
  EXPECT_TRUE(LitFromStart(rig, c.row, c.lit)) << Lit(rig, c.row) << " dots lit";
  EXPECT_EQ(ArmorCalls(rig), c.armorCalls);
  EXPECT_EQ(WheelsCalls(rig), c.wheelsCalls);
  EXPECT_EQ(ReloadCalls(rig), c.reloadCalls);
  // The rows not under test were saved at level 1 and must still look that way, which catches a
  // level read from the wrong key.
  for (int k = 0; k < 4; ++k)
    if (k != c.row) {
      EXPECT_EQ(rig.prices[size_t(k)]->text, "100") << kKeys[k];
      EXPECT_TRUE(LitFromStart(rig, Row(k), 1)) << kKeys[k] << ": a row at level 1 lights its first dot";
    }
  // WheelsCalls rounds, so the factor is also compared directly to catch a step of slightly the
  // wrong size.
  EXPECT_FLOAT_EQ(rig.tank->speedFactor, 1.f + 0.1f * float(c.wheelsCalls));
}

const LoadCase kLoadCases[] = {
    {"ArmorThree", kArmor, 3, "300", 3, 2, 0, 0},
    {"ReloadOneGivesNoCall", kReload, 1, "100", 1, 0, 0, 0},
    {"ReloadFour", kReload, 4, "400", 4, 0, 0, 3},
    {"WheelsTwo", kWheels, 2, "200", 2, 0, 1, 0},
    {"DamageHasNoTankCall", kDamage, 5, "500", 5, 0, 0, 0},
    {"ArmorAtTheTop", kArmor, 10, "MAX", 10, 9, 0, 0},
    {"MissingKeyReadsAsTheFirstLevel", kWheels, 0, "100", 1, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Shop, ShopLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- buying upgrades

struct BuyCase {
  const char* name;
  Row row;
  int level;
  int coins;
  int dots;  // authored dots per row
  bool buys;
  // The price of the following step, which is 100 times the level now held, or MAX once the row
  // has no step left.
  const char* priceAfter;
};
void PrintTo(const BuyCase& c, std::ostream* os) { *os << c.name; }

class ShopBuy : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopBuy, AStepIsBoughtOnlyWhenTheBalanceCoversItAndTheRowIsNotAtTheTop) {
  const BuyCase& c = GetParam();
  Saved({{c.row, c.level}}, c.coins);
  GameRig::Options options;
  options.dotsPerRow = c.dots;
  GameRig rig = StartGame(options);
  Frames(1);
  // Loading has already re-applied the stored levels, so only the difference from these counts
  // belongs to the purchase. Armour at level 3 starts with 2 calls and must end with 3.
  int armor = ArmorCalls(rig), wheels = WheelsCalls(rig), reload = ReloadCalls(rig);
  store->SetInt("unsaved", 1);  // reaches the disk only if the purchase saves

  // Indexed by the case's row, so the methods must stand in the order of the Row values.
  void (GameManager::*buttons[])() = {&GameManager::UpgradeDamageBtn, &GameManager::UpgradeArmorBtn,
                                      &GameManager::UpgradeWheelsBtn, &GameManager::UpgradeReloadBtn};
  (rig.gm->*buttons[c.row])();

  // A step costs 100 times the level it starts from. Armour at 3 with 450 coins pays 300, keeps
  // 150 and then shows 400.
  int price = 100 * c.level;
  int level = c.buys ? c.level + 1 : c.level;
  int coins = c.buys ? c.coins - price : c.coins;
  EXPECT_EQ(rig.gm->coinCount, coins);
  EXPECT_EQ(rig.coinText->text, std::to_string(coins));
  EXPECT_EQ(rig.prices[c.row]->text, c.priceAfter);
  EXPECT_TRUE(LitFromStart(rig, c.row, std::min(level, c.dots))) << Lit(rig, c.row) << " dots lit";
  EXPECT_EQ(ArmorCalls(rig) - armor, c.buys && c.row == kArmor);
  EXPECT_EQ(WheelsCalls(rig) - wheels, c.buys && c.row == kWheels);
  EXPECT_EQ(ReloadCalls(rig) - reload, c.buys && c.row == kReload);
  // After a refused purchase these still find the values that Saved wrote, so they hold whether or
  // not anything was bought.
  EXPECT_EQ(SavedInt(kKeys[c.row]), level);
  EXPECT_EQ(SavedInt("coinCount"), coins);
  EXPECT_EQ(SavedHas("unsaved"), c.buys);

  // The next run shows the row as it was left.
  RestartProgram();
  // The same options are needed again because the number of dots sets the top level: armour at 3
  // shows MAX with three dots but 300 with ten.
  GameRig again = StartGame(options);
  EXPECT_EQ(again.prices[c.row]->text, c.priceAfter);
  EXPECT_TRUE(LitFromStart(again, c.row, std::min(level, c.dots)));
}

// The pairs sit on either side of a limit: 100 coins against 99 for the same step, and a three-dot
// row at level 2, which can still rise, against one at level 3, which cannot despite 5000 coins.
const BuyCase kBuyCases[] = {
    {"WheelsWithExactlyThePrice", kWheels, 1, 100, 10, true, "200"},
    {"WheelsOneCoinShort", kWheels, 1, 99, 10, false, "100"},
    {"ArmorFromThree", kArmor, 3, 450, 10, true, "400"},
    {"ReloadFromOne", kReload, 1, 1000, 10, true, "200"},
    {"DamageFromOne", kDamage, 1, 250, 10, true, "200"},
    {"NegativeBalanceBuysNothing", kDamage, 1, -5, 10, false, "100"},
    {"LastStepReachesTheTop", kWheels, 9, 900, 10, true, "MAX"},
    {"TopLevelTakesNoCoins", kWheels, 10, 5000, 10, false, "MAX"},
    {"FewerDotsLowerTheTop", kArmor, 3, 5000, 3, false, "MAX"},
    {"BelowAShortRowsTop", kArmor, 2, 5000, 3, true, "MAX"},
};
INSTANTIATE_TEST_SUITE_P(Shop, ShopBuy, ::testing::ValuesIn(kBuyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, BuyingRowsOneAfterAnotherSpendsTheRunningBalance) {
  Saved({}, 600);
  GameRig rig = StartGame();
  rig.gm->UpgradeArmorBtn();   // 100
  rig.gm->UpgradeArmorBtn();   // 200
  rig.gm->UpgradeWheelsBtn();  // 100
  rig.gm->UpgradeArmorBtn();   // 300: only 200 left
  // 600 less 100, 200 and 100 leaves 200, and the refused step of 300 must change neither the
  // balance nor the level.
  EXPECT_EQ(rig.gm->coinCount, 200);
  EXPECT_EQ(rig.gm->armorLevel, 3);
  EXPECT_EQ(rig.gm->wheelsLevel, 2);
  EXPECT_EQ(rig.prices[kArmor]->text, "300");
  EXPECT_EQ(ArmorCalls(rig), 2);
  EXPECT_EQ(SavedInt("armorLevel"), 3);
}

// ---------------------------------------------------------------- extra guns

TEST_F(ShopTest, AGunBoughtForNothingIsMountedAndRestoredOnTheNextRun) {
  Saved({}, 0);
  GameRig rig = StartGame();
  rig.gm->BuyTankGun(2);
  EXPECT_FALSE(rig.gunButtons[2]->activeSelf());
  EXPECT_TRUE(rig.guns[2]->activeSelf());
  EXPECT_EQ(SavedInt("tankGun2"), 1);
  EXPECT_EQ(SavedInt("coinCount"), 0);
  // The remaining guns must keep their buttons and stay unmounted, so that buying one index does
  // not affect the others.
  for (int i : {0, 1, 3}) {
    EXPECT_TRUE(rig.gunButtons[size_t(i)]->activeSelf()) << i;
    EXPECT_FALSE(rig.guns[size_t(i)]->activeSelf()) << i;
  }

  RestartProgram();
  // Cleared so that the line count below covers the second start alone.
  log.Clear();
  GameRig again = StartGame();
  EXPECT_TRUE(LogHas("tankGun    2"));
  EXPECT_EQ(log.Lines().size(), 1u) << "the shop writes one debug line per restored gun";
  EXPECT_FALSE(again.gunButtons[2]->activeSelf());
  EXPECT_TRUE(again.guns[2]->activeSelf());
  EXPECT_TRUE(again.gunButtons[0]->activeSelf());
  EXPECT_FALSE(again.guns[0]->activeSelf());
}

TEST_F(ShopTest, OnlyAStoredOneCountsAsABoughtGun) {
  Saved({}, 0);
  // Gun 1 holds a value that is neither missing nor 1, so a check for mere presence or for
  // non-zero would wrongly mount it.
  store->SetInt("tankGun1", 2);
  store->SetInt("tankGun3", 1);
  store->Save();
  GameRig rig = StartGame();
  EXPECT_TRUE(rig.gunButtons[1]->activeSelf());
  EXPECT_FALSE(rig.guns[1]->activeSelf());
  EXPECT_FALSE(LogHas("tankGun    1"));
  EXPECT_FALSE(rig.gunButtons[3]->activeSelf());
  EXPECT_TRUE(rig.guns[3]->activeSelf());
}

TEST_F(ShopTest, ANegativeBalanceBuysNoGun) {
  Saved({}, -200);
  GameRig rig = StartGame();
  // Written to the store but not saved here, so finding it on disk would mean that the refused
  // purchase had saved.
  store->SetInt("unsaved", 1);
  rig.gm->BuyTankGun(0);
  EXPECT_TRUE(rig.gunButtons[0]->activeSelf());
  EXPECT_FALSE(rig.guns[0]->activeSelf());
  EXPECT_FALSE(SavedHas("tankGun0"));
  EXPECT_FALSE(SavedHas("unsaved"));
  EXPECT_EQ(rig.gm->coinCount, -200);
}

// ---------------------------------------------------------------- the look of the buy buttons

TEST_F(ShopTest, AButtonItsPurchaseCannotPayLooksDisabledAndShakesWhenPressed) {
  Saved({{kWheels, 2}}, 150);  // the next wheels step costs 200; the armour step 100
  GameRig rig = StartGame();
  SceneObject& canvas = scene->CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  // Builds a button for either an upgrade row or a gun; the caller passes -1 for the one that does
  // not apply. The x positions keep the buttons apart, so a press at the centre of one is meant
  // for that one alone.
  auto makeButton = [&](const char* name, int row, int gun, float x) {
    SceneObject& o = scene->CreateObject(name, &canvas.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = {x, 100};
    Image& face = o.AddComponent<Image>();
    face.color = {1, 0.7f, 0.2f, 1};
    Text& price = o.AddComponent<Text>();
    price.color = {0.1f, 0.1f, 0.1f, 1};
    PriceButton& b = o.AddComponent<PriceButton>();
    b.gameManager = rig.gm;
    b.upgradeRow = row;
    b.tankGunIndex = gun;
    b.face = &face;
    b.price = &price;
    return &b;
  };
  PriceButton* wheels = makeButton("Wheels", kWheels, -1, 200);
  PriceButton* armour = makeButton("Armour", kArmor, -1, -200);
  PriceButton* gun = makeButton("Gun", -1, 0, 0);
  Frames(1);
  EXPECT_FALSE(wheels->affordable());
  EXPECT_EQ(wheels->face->color, wheels->disabledFace);
  EXPECT_EQ(wheels->price->color, wheels->mutedPrice);
  EXPECT_TRUE(armour->affordable());
  // The authored colour, unlike the wheels button's, must come through untouched.
  EXPECT_EQ(armour->face->color, Color(1, 0.7f, 0.2f, 1));
  EXPECT_TRUE(gun->affordable()) << "the free guns are affordable at a balance of 0 or more";

  // A press on the greyed button shakes it, and it comes back to rest.
  RectTransform* rect = wheels->GetComponent<RectTransform>();
  Vec2 press = rect->worldRect().center();
  input.PointerDown(press);
  // A frame runs between press and release so that the pointer is seen held down before it goes
  // up.
  Frames(1);
  input.PointerUp();
  Frames(3);
  EXPECT_TRUE(wheels->shaking());
  EXPECT_NE(rect->anchoredPosition, Vec2(200, 100));
  EXPECT_FALSE(gun->shaking()) << "only the pressed button";
  Run(0.5f);
  EXPECT_FALSE(wheels->shaking());
  EXPECT_EQ(rect->anchoredPosition, Vec2(200, 100));

  // The balance rises: the button looks ready; it falls below zero: even the guns grey out.
  rig.gm->ChangeCoin(100);
  // The balance is now 250, enough for the wheels step of 200; the next change takes it to -50.
  Frames(1);
  EXPECT_TRUE(wheels->affordable());
  EXPECT_EQ(wheels->price->color, Color(0.1f, 0.1f, 0.1f, 1));
  rig.gm->ChangeCoin(-300);
  Frames(1);
  EXPECT_FALSE(gun->affordable());
  EXPECT_FALSE(armour->affordable());
}

}  // namespace shop_test
}  // namespace tl::test
