// The kill-mark row as a player sees it at 1280x720: the real game renders a level with every
// mark filled, and the picture is read back to count the red stripes along the row. Each must
// stand apart from its neighbours, and the row must sit between the coins and the minimap, for
// the smallest roster, the largest one of the shipped levels and a roster of forty.
#include <stb/stb_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace kill_mark_row_test {

constexpr int kRowY = 40;            // the row's centre, pixels from the top of the screen
constexpr int kCoinsRight = 240;     // the coin panel's right edge
constexpr int kMinimapLeft = 1032;   // the minimap frame's left edge

struct Stripe {
  int from, to;  // pixel columns, inclusive
};

// The red runs along one pixel row of a PNG, left of `right` (the minimap, whose enemy dots are red
// too, stands at the row's right end: a row that runs into it loses marks from the count).
std::vector<Stripe> RedStripes(const std::string& png, int y, int right) {
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  std::vector<Stripe> out;
  if (!px) return out;
  bool inside = false;
  for (int x = 0; x < std::min(w, right); ++x) {
    const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 3;
    bool red = p[0] > 170 && p[1] < 120 && p[2] < 110;
    if (red && !inside) out.push_back({x, x});
    if (red) out.back().to = x;
    inside = red;
  }
  stbi_image_free(px);
  return out;
}

nlohmann::json GameScene() {
  std::ifstream in(std::string(TL_SOURCE_DIR) + "/assets/scenes/Game.json");
  return nlohmann::json::parse(in);
}

nlohmann::json& GameManagerOf(nlohmann::json& scene) {
  for (auto& o : scene["objects"])
    if (o.value("name", "") == "GameManager")
      for (auto& c : o["components"])
        if (c.value("type", "") == "GameManager") return c;
  throw std::runtime_error("the game scene has no GameManager");
}

int Roster(nlohmann::json& gm, int level) {
  return gm["enemy1InLevel"][level - 1].get<int>() + gm["enemy2InLevel"][level - 1].get<int>() +
         gm["enemy3InLevel"][level - 1].get<int>();
}

struct RowCase {
  const char* name;
  int forty;  // 0: the levels as authored; else level 20's roster is raised to this total
  bool largest;  // play the authored level with the largest roster, else level 1
};

class KillMarkRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(KillMarkRow, EveryFilledMarkStandsApartInsideTheHud) {
  const RowCase& c = GetParam();
  nlohmann::json scene = GameScene();
  nlohmann::json& gm = GameManagerOf(scene);
  int levels = int(gm["enemy1InLevel"].size());
  int level = 1;
  if (c.largest)
    for (int l = 1; l <= levels; ++l)
      if (Roster(gm, l) > Roster(gm, level)) level = l;
  if (c.forty) {
    level = levels;
    gm["enemy1InLevel"][level - 1] = c.forty / 2;
    gm["enemy2InLevel"][level - 1] = c.forty / 4;
    gm["enemy3InLevel"][level - 1] = c.forty - c.forty / 2 - c.forty / 4;
  }
  int marks = Roster(gm, level);

  GameRun run(std::string("kill-marks-") + c.name);
  std::string script = "0.2 call GameManager.PlayBtn\n";
  for (int i = 0; i < marks; ++i) script += "0.5 call EnemySpawner.AddStar\n";
  run.Veteran({{"currentLevel", level}}).Input(script).TakeScreenshot();
  run.Watch("EnemySpawner.starCount").Watch("EnemySpawner.totalEnemies");
  run.Play(1.0, run.SceneFile(scene));
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  ASSERT_EQ(run.watch("EnemySpawner.totalEnemies"), marks);
  ASSERT_EQ(run.watch("EnemySpawner.starCount"), marks) << "every mark filled";

  std::vector<Stripe> stripes = RedStripes(run.screenshot(), kRowY, kMinimapLeft);
  ASSERT_EQ(int(stripes.size()), marks) << "level " << level << ": " << marks << " marks, each one red stripe";
  for (size_t i = 0; i < stripes.size(); ++i) {
    EXPECT_GE(stripes[i].to - stripes[i].from + 1, 4) << "mark " << i << " is a stripe, not a speck";
    if (i > 0) {
      EXPECT_GE(stripes[i].from - stripes[i - 1].to - 1, 4) << "a clear gap before mark " << i;
    }
  }
  EXPECT_GT(stripes.front().from, kCoinsRight) << "the row clears the coins";
  EXPECT_LT(stripes.back().to, kMinimapLeft) << "and the minimap";
}

INSTANTIATE_TEST_SUITE_P(Rosters, KillMarkRow,
                         ::testing::Values(RowCase{"FirstLevel", 0, false}, RowCase{"LargestLevel", 0, true},
                                           RowCase{"Forty", 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace kill_mark_row_test
}  // namespace tl::e2e
