// The level's roster: the main spawner's timing, kinds and kill marks, the win on the last kill,
// the additional spawner that waits for play, levels past the authored ones, and the authoring
// checks that reject a roster no level could be won with.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "scripts/EnemySpawner.h"
#include "scripts/EnemySpawnerUnlimmited.h"
#include "scripts/GameManager.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace spawner_test {

namespace fs = std::filesystem;

// Checks the enemy spawners, the kill marks and the roster checks in small scenes assembled in
// code, apart from one test that loads a scene file. Level() writes the store, builds the rig with
// a spawner, its templates, places and mark row, then wakes it all. The tests step frames and
// judge the result by counting active copies by name and by reading the spawner's public counters.
// The additional spawner's tests use ExtraLevel() instead, so the spawner, star, row and group
// pointers stay null there. The authoring tests call ValidateAuthoring directly or expect the
// loader to throw.
class SpawnerTest : public GameFixture {
 protected:
  // A level in the menu with the main spawner on the game manager's firstSpawner object.
  GameRig Level(GameRig::Options options, uint64_t seed = 1, int level = 1) {
    // The store is filled before the scene wakes, because the game manager picks its level from it
    // then.
    store->SetInt("tutorial", 1);
    store->SetInt("currentLevel", level);
    scene = NewScene(seed);
    GameRig rig = GameRig::Build(*scene, options);
    spawner = &rig.firstSpawner->AddComponent<EnemySpawner>();
    for (int k = 0; k < 3; ++k) {
      SceneObject& t = scene->CreateObject("Kind" + std::to_string(k));
      // Turned 45 degrees so that a copy spawned with no rotation can be told from one that kept
      // its template's.
      t.transform().SetRotation(math::AngleAxis(45, math::Up));
      // Copies carry the template's name, so an inactive template is what keeps it out of the
      // count in Copies().
      t.SetActive(false);
      templates.push_back(&t);
      spawner->enemies.push_back(&t);
    }
    // Neither place is the origin, so an enemy left at a default position fails the spawn point
    // check.
    for (Vec3 p : {Vec3(10, 0, 0), Vec3(-10, 0, 5)}) {
      SceneObject& place = scene->CreateObject("Place");
      place.transform().SetPosition(p);
      spawner->insPlaces.push_back(&place.transform());
    }
    star = &scene->CreateObject("Mark");
    star->transform().SetLocalScale({2, 2, 2});
    // Filled() looks at child 0 of a mark, so this has to stay the mark's first child. It starts
    // inactive, which is what an empty mark looks like.
    scene->CreateObject("Filled", &star->transform()).SetActive(false);
    star->SetActive(false);
    row = &scene->CreateObject("KillRow");
    row->transform().SetPosition({50, 700, 0});
    group = &row->AddComponent<HorizontalLayoutGroup>();
    group->spacing = 5;
    spawner->blankStar = star;
    spawner->blankStarParent = row;
    spawner->killCounterGroup = group;
    // Waking comes last, so the spawner's lists and references are complete before any lifecycle
    // call can read them.
    rig.Wake();
    return rig;
  }
  // Each vector holds one entry per level and all must be as long as e1, which sets the number of
  // levels. The enemy4 counts are all zero, so only the main roster matters.
  GameRig Level(std::vector<int> e1, std::vector<int> e2, std::vector<int> e3, uint64_t seed = 1) {
    GameRig::Options o;
    o.envStates = std::vector<int>(e1.size(), 0);
    o.enemy1 = e1;
    o.enemy2 = e2;
    o.enemy3 = e3;
    o.enemy4 = std::vector<int>(e1.size(), 0);
    return Level(o, seed);
  }
  // The live copies of a template (the template itself is inactive).
  int Copies(const std::string& name) const {
    int n = 0;
    // Objects already marked for destruction can still be listed in the scene, so they are left
    // out explicitly.
    for (auto& o : scene->objects())
      if (o->name == name && o->activeSelf() && !o->IsBeingDestroyed()) ++n;
    return n;
  }
  int Spawned() const { return Copies("Kind0") + Copies("Kind1") + Copies("Kind2"); }
  std::vector<SceneObject*> Marks() const {
    std::vector<SceneObject*> out;
    for (Transform* c : row->transform().children()) out.push_back(&c->object());
    return out;
  }
  static bool Filled(SceneObject* mark) { return mark->transform().GetChild(0)->object().activeSelf(); }

  EnemySpawner* spawner = nullptr;
  std::vector<SceneObject*> templates;
  SceneObject *star = nullptr, *row = nullptr;
  HorizontalLayoutGroup* group = nullptr;
};

// ---------------------------------------------------------------- spawning

class SpawnerSeeds : public SpawnerTest, public ::testing::WithParamInterface<uint64_t> {};

// The kind is drawn at random, so the order may differ by seed while the times and totals must
// not.
TEST_P(SpawnerSeeds, RosterComesOneEnemyEverySpawnTimeOfTheKindsItNames) {
  Level({2}, {1}, {0}, GetParam());
  std::vector<double> times;
  int seen = 0;
  // Runs well beyond the last expected spawn at 11 s, so a fourth enemy would be noticed as an
  // extra entry in times.
  while (scene->time.time < 20) {
    Frames(1);
    if (Spawned() > seen) {
      EXPECT_EQ(Spawned(), seen + 1) << "one enemy per spawn";
      seen = Spawned();
      times.push_back(scene->time.time);
    }
  }
  ASSERT_EQ(times.size(), 3u);
  // The first countdown is 1 s and each later one is the spawnTime of 5 s: 1, 1 + 5 = 6, 6 + 5 =
  // 11. The tolerance allows for spawns landing on whole frames.
  const double expected[] = {1, 6, 11};
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(times[i], expected[i], 0.05) << "spawn " << i;
  EXPECT_EQ(Copies("Kind0"), 2);
  EXPECT_EQ(Copies("Kind1"), 1);
  EXPECT_EQ(Copies("Kind2"), 0);
  EXPECT_FALSE(spawner->spawning);
  EXPECT_EQ(spawner->spawnCount, 3);
  // howManyEnemy holds what is still to come: it starts at 2, 1, 0 and drops by one per spawn.
  EXPECT_EQ(spawner->howManyEnemy, (std::vector<int>{0, 0, 0}));
  for (auto& o : scene->objects()) {
    if (o->name.rfind("Kind", 0) != 0 || !o->activeSelf()) continue;
    Vec3 p = o->transform().position();
    EXPECT_TRUE(p == Vec3(10, 0, 0) || p == Vec3(-10, 0, 5)) << "at a spawn point";
    EXPECT_LT(math::Angle(o->transform().rotation(), math::Identity), 1e-3f) << "with no rotation";
  }
}

// Both SpawnerSeeds tests run once per seed, the one defined below included, since gtest expands
// the suite when the tests are registered.
INSTANTIATE_TEST_SUITE_P(Spawner, SpawnerSeeds, ::testing::Values(1, 2, 3, 4, 5, 6));

TEST_P(SpawnerSeeds, KindsThatAreSpentAreDrawnAgain) {
  // Kind0 is empty from the start and Kind1 after one spawn, so some draws are likely to hit a
  // spent kind. Such a draw must neither lose an enemy nor use up a turn: the four are due at 1,
  // 6, 11 and 16 s, all within the 20 s run.
  Level({0}, {1}, {3}, GetParam());
  Run(20.f);
  EXPECT_EQ(Copies("Kind0"), 0);
  EXPECT_EQ(Copies("Kind1"), 1);
  EXPECT_EQ(Copies("Kind2"), 3);
  EXPECT_EQ(spawner->totalEnemies, 4);
  EXPECT_FALSE(spawner->spawning);
}

TEST_F(SpawnerTest, ACountdownAtExactlyZeroWaitsOneMoreFrame) {
  Level({2}, {0}, {0});
  // A quarter second is exact in binary, so four steps subtract to exactly 0 with no rounding. The
  // spawn needs a value below zero, which the fifth step gives.
  Frames(4, 0.25f);  // the countdown of 1 s reaches exactly 0
  EXPECT_EQ(Spawned(), 0);
  Frames(1, 0.25f);
  EXPECT_EQ(Spawned(), 1);
  // The overshoot of 0.25 s is dropped: the countdown restarts at 5, not 4.75.
  EXPECT_FLOAT_EQ(spawner->spawnDelta, 5.f) << "the next one is a full spawnTime away";
}

TEST_F(SpawnerTest, ASpentRosterSpawnsNothingMore) {
  Level({1}, {0}, {0});
  Run(1.1f);
  ASSERT_EQ(Spawned(), 1);
  // With every count at zero there is no kind left to draw, so the call has to return without
  // spawning or counting.
  spawner->Spawn();  // bound as an operation, so it can be called from outside the countdown
  EXPECT_EQ(Spawned(), 1);
  EXPECT_EQ(spawner->spawnCount, 1);
}

TEST_F(SpawnerTest, TheSpawnerRunsWheneverItsObjectIsActive) {
  GameRig rig = Level({1}, {0}, {0});
  ASSERT_FALSE(rig.gm->mainGameIsRunning);
  Run(1.1f);
  EXPECT_EQ(Spawned(), 1) << "the main spawner does not wait for play";
}

TEST_F(SpawnerTest, LevelsPastTheLastAuthoredOneReplayTheRostersInTurn) {
  GameRig::Options o;  // three levels: (1, 1, 1), (2, 1, 0), (3, 1, 2)
  // Level 5 with three authored levels wraps to index (5 - 1) % 3 = 1, the second roster.
  Level(o, 1, 5);
  // The spawner fills its counts when it starts, which takes one frame.
  Frames(1);
  EXPECT_EQ(spawner->howManyEnemy, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(spawner->totalEnemies, 3);
}

// ---------------------------------------------------------------- kill marks

struct MarkCase {
  const char* name;
  std::vector<int> roster;
  float scale;    // of each mark, the template's 2 as authored
  float spacing;  // authored 5
};
// gtest finds this by name and prints the case's name in failures instead of its raw bytes.
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class SpawnerMarks : public SpawnerTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(SpawnerMarks, OneEmptyMarkPerEnemySmallerAndOverlappingFromEight) {
  const MarkCase& c = GetParam();
  Level({c.roster[0]}, {c.roster[1]}, {c.roster[2]});
  Frames(1);
  int total = c.roster[0] + c.roster[1] + c.roster[2];
  std::vector<SceneObject*> marks = Marks();
  ASSERT_EQ(int(marks.size()), total);
  ASSERT_EQ(int(spawner->blankStars.size()), total);
  for (int i = 0; i < total; ++i) {
    SceneObject* m = marks[size_t(i)];
    EXPECT_EQ(spawner->blankStars[size_t(i)].Get(), m) << "kept in the order they fill";
    EXPECT_TRUE(m->activeSelf());
    EXPECT_FALSE(Filled(m)) << "empty until a kill";
    // The row itself is unscaled, so the world scale here is the mark's own.
    EXPECT_EQ(m->transform().lossyScale(), Vec3(c.scale));
    EXPECT_EQ(m->transform().position(), Vec3(50, 700, 0)) << "placed at the row, the layout spreads them";
  }
  EXPECT_FLOAT_EQ(group->spacing, c.spacing);
  EXPECT_FALSE(star->activeSelf()) << "the template stays hidden";
}

// Seven marks keep the authored size and spacing. From eight the scale becomes 2 * 0.7 = 1.4 and
// the spacing turns negative, which makes neighbours overlap.
const MarkCase kMarkCases[] = {
    {"SevenAsAuthored", {3, 2, 2}, 2, 5},
    {"EightShrinkAndOverlap", {3, 3, 2}, 1.4f, -35},
    {"Three", {1, 1, 1}, 2, 5},
};
INSTANTIATE_TEST_SUITE_P(Spawner, SpawnerMarks, ::testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnerTest, KillsFillTheMarksInOrderAndTheLastOneWinsOnce) {
  GameRig rig = Level({1}, {1}, {1});
  Frames(1);
  std::vector<SceneObject*> marks = Marks();
  ASSERT_EQ(marks.size(), 3u);

  // AddStar counts only while mainGameIsRunning is true, so this call leaves both the count and
  // the first mark untouched.
  spawner->AddStar();  // in the menu: not counted
  EXPECT_EQ(spawner->starCount, 0);
  EXPECT_FALSE(Filled(marks[0]));

  rig.gm->PlayBtn();
  spawner->AddStar();
  spawner->AddStar();
  EXPECT_TRUE(Filled(marks[0]));
  EXPECT_TRUE(Filled(marks[1]));
  EXPECT_FALSE(Filled(marks[2]));
  EXPECT_TRUE(rig.gm->mainGameIsRunning);

  // The third of three kills wins within the call itself: play stops and the next level is saved
  // before any frame runs.
  spawner->AddStar();
  EXPECT_TRUE(Filled(marks[2]));
  EXPECT_FALSE(rig.gm->mainGameIsRunning);
  EXPECT_EQ(SavedInt("currentLevel"), 2);

  // Play has already stopped, so this kill is ignored. Counting it would push starCount past the
  // three marks and could win a second time.
  spawner->AddStar();  // a late kill before the win panel
  Run(2.1f);
  EXPECT_EQ(spawner->starCount, 3);
  EXPECT_EQ(AnalyticsLines("level_completed").size(), 1u);
  EXPECT_EQ(SavedInt("currentLevel"), 2);
  EXPECT_EQ(rig.gm->coinCount, 125) << "paid once";
  EXPECT_TRUE(rig.winPanel->activeSelf());
}

// ---------------------------------------------------------------- the additional spawner

class ExtraSpawnerTest : public SpawnerTest {
 protected:
  GameRig ExtraLevel(int count) {
    GameRig::Options o;
    o.envStates = {0};
    // One ordinary enemy is listed because a level with only enemy4 counts as an empty roster to
    // ValidateAuthoring.
    o.enemy1 = {1};
    o.enemy2 = {0};
    o.enemy3 = {0};
    // This is the total for the additional spawner, not a count per template, so the tests add up
    // both kinds.
    o.enemy4 = {count};
    store->SetInt("tutorial", 1);
    scene = NewScene();
    GameRig rig = GameRig::Build(*scene, o);
    extra = &scene->CreateObject("ExtraSpawner").AddComponent<EnemySpawnerUnlimmited>();
    for (const char* n : {"Extra0", "Extra1"}) {
      SceneObject& t = scene->CreateObject(n);
      t.SetActive(false);
      extra->enemies.push_back(&t);
    }
    extra->insPlaces.push_back(&scene->CreateObject("ExtraPlace").transform());
    rig.Wake();
    return rig;
  }
  int Extras() const { return Copies("Extra0") + Copies("Extra1"); }
  // Frames until the count of extras changes, at most `limit` seconds; the seconds it took.
  double UntilNextExtra(double limit) {
    int n = Extras();
    double start = scene->time.time;
    while (Extras() == n && scene->time.time - start < limit) Frames(1);
    // If nothing arrives, this returns roughly the limit, so callers pass a limit far from the
    // time they expect.
    return scene->time.time - start;
  }
  EnemySpawnerUnlimmited* extra = nullptr;
};

TEST_F(ExtraSpawnerTest, WaitsForPlayThenSendsItsCountAndStops) {
  GameRig rig = ExtraLevel(2);
  Run(3.f);
  EXPECT_EQ(Extras(), 0) << "nothing in the menu";
  EXPECT_FLOAT_EQ(extra->spawnDelta, 0.1f) << "the countdown stands still in the menu";

  rig.gm->PlayBtn();
  EXPECT_NEAR(UntilNextExtra(1), 0.1, 0.03);
  EXPECT_EQ(Extras(), 1);
  // Measured from the first extra, not from the start of play, so it is the plain 5 s interval.
  EXPECT_NEAR(UntilNextExtra(10), 5.0, 0.03);
  EXPECT_EQ(Extras(), 2);
  EXPECT_FALSE(extra->spawning);
  Run(10.f);
  EXPECT_EQ(Extras(), 2);
}

TEST_F(ExtraSpawnerTest, ACountOfZeroSendsNothing) {
  GameRig rig = ExtraLevel(0);
  rig.gm->PlayBtn();
  Run(12.f);
  EXPECT_EQ(Extras(), 0);
  EXPECT_FALSE(extra->spawning);
}

TEST_F(ExtraSpawnerTest, StopsWhenTheLevelEnds) {
  GameRig rig = ExtraLevel(3);
  rig.gm->PlayBtn();
  Run(0.5f);
  ASSERT_EQ(Extras(), 1);
  // The second and third extras would be due about 5.1 s and 10.1 s into play, both inside the 12
  // s that follow, so a spawner that kept going would show.
  rig.gm->Win();
  Run(12.f);
  EXPECT_EQ(Extras(), 1);
}

// ---------------------------------------------------------------- authoring checks

struct RosterCase {
  const char* name;
  std::function<void(GameManager&)> edit;
  // Matched as a part of the reported text, so the wording around it may change.
  const char* message;  // empty: accepted
};
void PrintTo(const RosterCase& c, std::ostream* os) { *os << c.name; }

class RosterValidation : public SpawnerTest, public ::testing::WithParamInterface<RosterCase> {};

TEST_P(RosterValidation, TheGameManagerRejectsLevelsThatCannotBePlayed) {
  scene = NewScene();
  // The rig is never woken: the check reads only authored fields, and the edits below would break
  // a running level.
  GameRig rig = GameRig::Build(*scene);
  GetParam().edit(*rig.gm);
  std::string why = rig.gm->ValidateAuthoring();
  // The empty message needs its own branch, because find("") succeeds on any string and would
  // accept an unexpected error.
  if (*GetParam().message == 0) EXPECT_EQ(why, "");
  else EXPECT_NE(why.find(GetParam().message), std::string::npos) << why;
}

// Each edit starts from a fresh three-level rig and breaks one thing. Messages number levels from
// 1, so an edit at index 1 is reported as level 2.
const RosterCase kRosterCases[] = {
    {"AsBuilt", [](GameManager&) {}, ""},
    {"NoLevels", [](GameManager& g) { g.envStates.clear(); }, "envStates is empty"},
    {"ShortRosterList", [](GameManager& g) { g.enemy2InLevel.pop_back(); }, "enemy2InLevel has 2 levels"},
    {"EmptyRoster",
     [](GameManager& g) {
       g.enemy1InLevel[1] = 0;
       g.enemy2InLevel[1] = 0;
       g.enemy3InLevel[1] = 0;
     },
     "level 2 has an empty roster"},
    {"OnlyExtrasIsStillEmpty",
     [](GameManager& g) {
       g.enemy1InLevel[0] = g.enemy2InLevel[0] = g.enemy3InLevel[0] = 0;
       // Extras do not count towards the roster: four of them still leave a total of 0 + 0 + 0.
       g.enemy4InLevel[0] = 4;
     },
     "level 1 has an empty roster"},
    {"NegativeCount", [](GameManager& g) { g.enemy3InLevel[2] = -1; }, "level 3 has a negative enemy count"},
    {"UnknownTheme", [](GameManager& g) { g.envStates[1] = 2; }, "level 2 uses theme 2"},
    {"ThemeWithoutSky", [](GameManager& g) { g.skyMats.pop_back(); }, "level 2 uses theme 1"},
};
INSTANTIATE_TEST_SUITE_P(Authoring, RosterValidation, ::testing::ValuesIn(kRosterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpawnerTest, TheSpawnerNeedsThreeTemplatesAndASpawnPoint) {
  GameRig rig = Level({1}, {1}, {1});
  EXPECT_EQ(spawner->ValidateAuthoring(), "");
  spawner->enemies.pop_back();
  EXPECT_NE(spawner->ValidateAuthoring().find("exactly three"), std::string::npos);
  // The third template goes back first, so the missing spawn point is the only fault left to
  // report.
  spawner->enemies.push_back(templates[2]);
  spawner->insPlaces.clear();
  EXPECT_NE(spawner->ValidateAuthoring().find("insPlaces"), std::string::npos);
}

TEST_F(SpawnerTest, ASceneFileWithAnEmptyRosterIsRefusedNamingWhereItIs) {
  fs::create_directories(dir);
  fs::path file = dir / "Broken.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // loader opens it. Level 1 sums to 2 + 0 + 1 = 3, while level 2 has only its three extras and
  // must be refused.
  std::ofstream(file) << R"({"name": "Broken", "objects": [
    {"name": "Env0", "active": false},
    {"name": "Managers", "children": [
      {"name": "GameManager", "components": [{"type": "GameManager",
        "envStates": [0, 0], "enemy1InLevel": [2, 0], "enemy2InLevel": [0, 0], "enemy3InLevel": [1, 0],
        "enemy4InLevel": [0, 3], "envs": ["Env0"], "crosshairColors": [[1, 1, 1]], "skyMats": ["Sky"],
        "lightColors": [[1, 1, 1]]}]}]}]})";
  scene = std::make_unique<Scene>(MakeEngine());
  SceneLoader loader(dir);
  try {
    loader.LoadSceneFile(file, *scene);
    // FAIL returns from the test and throws no LoadError, so the handler below sees only the
    // loader's own refusal.
    FAIL() << "the scene loaded";
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("Broken.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Managers/GameManager"), std::string::npos) << what;
    EXPECT_NE(what.find("level 2 has an empty roster"), std::string::npos) << what;
  }
  EXPECT_FALSE(SavedHas("currentLevel")) << "nothing of the refused scene woke";
}

}  // namespace spawner_test
}  // namespace tl::test
