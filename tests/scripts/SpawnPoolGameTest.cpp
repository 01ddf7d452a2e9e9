// The game's enemy templates spawned from copies made ahead, in the real game scene: each one
// lands, wakes, moves and fights exactly as a fresh copy does in a twin scene (same seed, same
// frames), and taking a prepared copy of any of them allocates nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineScene.h"
#include "engine/io/SceneLoader.h"
#include "scripts/BulletControllerBase.h"
#include "scripts/BulletManagerBase.h"
#include "scripts/EnemySpawner.h"
#include "scripts/EnemySpawnerUnlimmited.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/InfantryMix.h"
#include "tests/engine/HeapCount.h"
#include "tests/engine/SpawnSignature.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace spawn_pool_game_test {

class SpawnPoolGame : public GameFixture {
 protected:
  std::unique_ptr<Scene> OpenLevel(int level) {
    for (auto [key, value] : {std::pair<const char*, int>{"currentLevel", level}, {"tutorial", 1}})
      store->SetInt(key, value);
    auto s = MakeScene(MakeEngine(), 7);
    SceneLoader(std::string(TL_SOURCE_DIR) + "/assets").LoadSceneAsset("scenes/Game.json", *s);
    return s;
  }
  static std::vector<SceneObject*> Templates(Scene& s) {
    std::vector<SceneObject*> out;
    if (SceneObject* shelf = s.Find("EnemyTemplates"))
      for (Transform* t : shelf->transform().children()) out.push_back(&t->object());
    return out;
  }
  // Every template spawned round the tank, activated as the spawners do, then the level played.
  static std::vector<SceneObject*> SpawnAll(Scene& s) {
    std::vector<SceneObject*> copies;
    Vec3 centre = s.FindFirst<HealthControllerPlayer>(true)->transform().position();
    int i = 0;
    for (SceneObject* t : Templates(s)) {
      SceneObject& copy = s.Spawn(*t, centre + Vec3{-30.f + 12.f * float(i++), 0, 40}, math::Identity);
      copy.SetActive(true);
      copies.push_back(&copy);
    }
    return copies;
  }
};

TEST_F(SpawnPoolGame, EveryEnemyFromAPreparedCopyPlaysAsAFreshOne) {
  std::unique_ptr<Scene> pooled = OpenLevel(20), fresh = OpenLevel(20);
  fresh->ForgetPreparedCopies();  // the level's copies were made as it loaded: this one spawns afresh
  std::vector<SceneObject*> templates = Templates(*pooled);
  ASSERT_GE(templates.size(), 5u) << "the enemy templates moved";
  for (SceneObject* t : templates) ASSERT_TRUE(pooled->PrepareCopies(*t, 1)) << t->name;
  // Run-time edits of a template after its copies were made, as the game makes them.
  for (Scene* s : {pooled.get(), fresh.get()}) {
    SceneObject& first = *Templates(*s).front();
    first.transform().SetLocalScale(first.transform().localScale() * 0.7f);
    first.tag = "Enemy";
  }
  std::vector<SceneObject*> a = SpawnAll(*pooled), b = SpawnAll(*fresh);
  EXPECT_EQ(pooled->spawnCounts().prepared, long(templates.size()));
  EXPECT_EQ(pooled->spawnCounts().missed, 0);
  EXPECT_EQ(fresh->spawnCounts().prepared, 0);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(SpawnSignature::Of(*a[i]), SpawnSignature::Of(*b[i])) << a[i]->name;
  for (Scene* s : {pooled.get(), fresh.get()}) {
    s->FindFirst<HealthControllerPlayer>(true)->maxHealth = 1e9f;  // the fight goes on throughout
    s->FindFirst<GameManager>(true)->PlayBtn();
    for (int f = 0; f < 240; ++f) s->Frame(kFrame);
  }
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(SpawnSignature::Of(*a[i], true), SpawnSignature::Of(*b[i], true)) << a[i]->name << " after 4 s of play";
}

TEST_F(SpawnPoolGame, TheSpawnersPrepareExactlyWhatTheLevelSends) {
  std::unique_ptr<Scene> s = OpenLevel(20);
  auto& gm = *s->FindFirst<GameManager>(true);
  size_t slot = size_t(gm.LevelSlot());
  auto* mix = s->FindFirst<InfantryMix>(true);
  auto* roster = s->FindFirst<EnemySpawner>(true);
  ASSERT_NE(mix, nullptr);
  ASSERT_NE(roster, nullptr);
  int rocketmen = mix->rocketmenInLevel[slot];
  int rosterTotal = gm.enemy1InLevel[slot] + gm.enemy2InLevel[slot] + gm.enemy3InLevel[slot];
  auto ready = [&](const char* name) { return s->PreparedCopies(*s->Find(std::string("EnemyTemplates/") + name)); };
  auto expectTheLevel = [&](const char* when, int marksLeft) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ready("Rifleman"), gm.enemy1InLevel[slot] - rocketmen);
    EXPECT_EQ(ready("Rocketman"), rocketmen);
    EXPECT_EQ(ready("Jeep"), gm.enemy2InLevel[slot]);
    EXPECT_EQ(ready("AntiTankGun"), gm.enemy3InLevel[slot]);
    EXPECT_EQ(ready("Helicopter"), gm.enemy4InLevel[slot]);
    EXPECT_EQ(ready("Carrier"), gm.enemy4InLevel[slot]);  // the convoy sends as many as the helicopters
    EXPECT_EQ(s->PreparedCopies(*roster->blankStar), marksLeft);
  };
  // All made while the scene loaded, before its first frame; starting the spawners adds none.
  EXPECT_EQ(s->PlannedCopiesLeft(), 0);
  expectTheLevel("as loaded", rosterTotal);  // and a kill mark per enemy
  gm.PlayBtn();
  s->Frame(kFrame);  // the spawners start
  expectTheLevel("once the spawners started", 0);
  EXPECT_EQ(int(roster->blankStars.size()), rosterTotal);  // the row took them
  // The whole level arrives, every enemy from a copy made ahead, and none is left over; so do
  // the kill marks and the copies of the rifle bullets' ring.
  s->FindFirst<HealthControllerPlayer>(true)->maxHealth = 1e9f;
  std::vector<EnemySpawnerUnlimmited*> extras;
  s->FindAll(extras, true);
  auto sending = [&] {
    bool any = roster->spawning;
    for (auto* e : extras) any = any || e->spawning;
    return any;
  };
  for (int f = 0; f < 60 * 300 && sending(); ++f) s->Frame(kFrame);
  ASSERT_FALSE(sending());
  int sent = roster->spawnCount;
  for (auto* e : extras) sent += e->spawnCount;
  std::vector<BulletManagerBase*> rings;
  s->FindAll(rings, true);
  int ringCopies = 0;
  for (auto* ring : rings)
    if (ring->singleObject) {
      ringCopies += ring->totalBullets;
      EXPECT_EQ(int(ring->bullets.size()), ring->totalBullets) << ring->object().Path();
      EXPECT_EQ(s->PreparedCopies(*ring->theObject), 0) << ring->object().Path();
    }
  EXPECT_GT(ringCopies, 0) << "the scene's ring copied from a template moved";
  EXPECT_EQ(s->spawnCounts().prepared, sent + rosterTotal + ringCopies);
  EXPECT_EQ(s->spawnCounts().missed, 0);
  for (const char* name : {"Rifleman", "Rocketman", "Jeep", "AntiTankGun", "Helicopter", "Carrier"})
    EXPECT_EQ(ready(name), 0) << name;
  EXPECT_EQ(s->PreparedCopies(*roster->blankStar), 0);
}

TEST_F(SpawnPoolGame, ARingFilledFromPreparedCopiesIsTheRingFilledFromFreshOnes) {
  // The rifle bullets' ring, copied a bullet a frame from its template after creationDelay: made
  // ahead as the level loads in one scene, afresh in its twin. The template is edited after the
  // copies were made (a faster, longer bullet), so the prepared ones must take its new state.
  std::unique_ptr<Scene> pooled = OpenLevel(20), fresh = OpenLevel(20);
  fresh->ForgetPreparedCopies();
  auto ringOf = [](Scene& s) -> BulletManagerBase& {
    std::vector<BulletManagerBase*> rings;
    s.FindAll(rings, true);
    for (auto* r : rings)
      if (r->singleObject) return *r;
    throw std::runtime_error("no ring copied from a template");
  };
  BulletManagerBase& a = ringOf(*pooled);
  BulletManagerBase& b = ringOf(*fresh);
  ASSERT_EQ(pooled->PreparedCopies(*a.theObject), a.totalBullets);
  ASSERT_EQ(fresh->PreparedCopies(*b.theObject), 0);
  for (BulletManagerBase* ring : {&a, &b}) {
    ring->theObject->GetComponent<BulletControllerBase>()->bulletspeed *= 2;
    ring->theObject->transform().GetChild(0)->SetLocalScale({0.1f, 0.1f, 0.8f});
    ring->theObject->name = "EditedRifleBulletTemplate";
  }
  for (int frame = 0; frame < 120; ++frame) {
    pooled->Frame(kFrame);
    fresh->Frame(kFrame);
    ASSERT_EQ(a.bullets.size(), b.bullets.size()) << "frame " << frame << ": the rings fill at different times";
  }
  ASSERT_EQ(int(a.bullets.size()), a.totalBullets);
  EXPECT_EQ(pooled->PreparedCopies(*a.theObject), 0);  // every bullet came from a prepared copy
  EXPECT_EQ(fresh->spawnCounts().prepared, 0);
  for (size_t i = 0; i < a.bullets.size(); ++i) {
    ASSERT_TRUE(a.bullets[i] && b.bullets[i]);
    EXPECT_EQ(&a.bullets[i]->transform().parent()->object(), &a.object()) << "bullet " << i;
    EXPECT_EQ(SpawnSignature::Of(*a.bullets[i], true), SpawnSignature::Of(*b.bullets[i], true)) << "bullet " << i;
  }
  // And they fly alike: the level played a while, soldiers firing through both rings.
  for (Scene* s : {pooled.get(), fresh.get()}) {
    s->FindFirst<HealthControllerPlayer>(true)->maxHealth = 1e9f;
    s->FindFirst<GameManager>(true)->PlayBtn();
    for (int f = 0; f < 60 * 12; ++f) s->Frame(kFrame);
  }
  EXPECT_GT(a.bulletIndex + b.bulletIndex, 0) << "no soldier fired through the rings";
  EXPECT_EQ(a.bulletIndex, b.bulletIndex);
  for (size_t i = 0; i < a.bullets.size(); ++i)
    EXPECT_EQ(SpawnSignature::Of(*a.bullets[i], true), SpawnSignature::Of(*b.bullets[i], true))
        << "bullet " << i << " after play";
}

TEST_F(SpawnPoolGame, TheFramesInWhichEnemiesArriveAllocateNothing) {
  if (!HeapCounted()) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
  // Level 20 as the game plays it headless: the tank stands unkillable while the roster, the
  // helicopters and the convoy arrive.
  std::unique_ptr<Scene> s = OpenLevel(20);
  s->FindFirst<HealthControllerPlayer>(true)->maxHealth = 1e9f;
  s->Frame(kFrame);
  s->FindFirst<GameManager>(true)->PlayBtn();
  auto* roster = s->FindFirst<EnemySpawner>(true);
  std::vector<EnemySpawnerUnlimmited*> extras;
  s->FindAll(extras, true);
  auto spawned = [&] {
    int n = roster->spawnCount;
    for (auto* e : extras) n += e->spawnCount;
    return n;
  };
  int spawnFrames = 0;
  std::string allocating;
  for (int frame = 0; frame < 60 * 300 && roster->spawning; ++frame) {
    int before = spawned();
    long long heap = HeapAllocations();
    s->Frame(kFrame);
    long long news = HeapAllocations() - heap;
    if (frame == 0) {
      EXPECT_EQ(news, 0) << "the first frame of play";
    }
    if (spawned() == before) continue;
    ++spawnFrames;
    if (news != 0) allocating += " frame " + std::to_string(frame) + ": " + std::to_string(news);
  }
  EXPECT_GT(spawnFrames, 20) << "the level's enemies did not arrive";
  EXPECT_EQ(s->spawnCounts().missed, 0);
  EXPECT_EQ(allocating, "") << "spawn frames that allocated";
}

TEST_F(SpawnPoolGame, TheLevelPreparedAheadIsTheLevelThePlayPlays) {
  // The copies are asked for before the game manager has read the stored level: the level it
  // is about to read must be the one it reads, a damaged or missing store included.
  struct Stored {
    const char* what;
    bool present;
    int level;
  };
  const Stored cases[] = {{"no stored level", false, 0}, {"level 1", true, 1},   {"level 20", true, 20},
                          {"past the authored levels", true, 21}, {"level 0", true, 0},
                          {"negative", true, -7},          {"far too high", true, 2000000000}};
  for (const Stored& c : cases) {
    SCOPED_TRACE(c.what);
    store->DeleteAll();
    store->SetInt("tutorial", 1);
    if (c.present) store->SetInt("currentLevel", c.level);
    auto s = MakeScene(MakeEngine(), 7);
    SceneLoader loader(std::string(TL_SOURCE_DIR) + "/assets");
    loader.BeginAsset("scenes/Game.json", *s);
    ASSERT_TRUE(loader.Step(INT32_MAX));
    auto& gm = *s->FindFirst<GameManager>(true);
    int ahead = gm.LevelSlotAhead();
    loader.Activate();  // the game manager reads the store
    EXPECT_EQ(ahead, gm.LevelSlot());
    size_t slot = size_t(gm.LevelSlot());
    EXPECT_EQ(s->PreparedCopies(*s->Find("EnemyTemplates/Jeep")), gm.enemy2InLevel[slot]);
  }
}

TEST_F(SpawnPoolGame, EveryPartOfAnEnemyIsRewrittenWhole) {
  // A prepared copy of a template edited since takes the new values by assignment: for every
  // component type of every enemy, assigning the template's part to a part that holds the type's
  // defaults gives what a fresh copy holds, field for field.
  std::unique_ptr<Scene> s = OpenLevel(20);
  Scene scratch;
  scratch.HoldLifecycle();  // nothing here wakes
  SceneObject& bench = scratch.CreateObject("bench");
  int checked = 0;
  for (SceneObject* t : Templates(*s)) {
    std::vector<Component*> parts;
    t->GetComponentsInChildren(parts, true);
    for (Component* part : parts) {
      if (part == &part->transform()) continue;
      ASSERT_TRUE(part->Type().addTo) << part->Type().name;
      Component* blank = part->Type().addTo(bench);
      ASSERT_TRUE(SpawnPool::Reassign(*blank, *part)) << part->Type().name << " cannot be assigned";
      EXPECT_EQ(SpawnSignature::Fields(*blank), SpawnSignature::Fields(*part)) << t->name << " " << part->object().Path();
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

TEST_F(SpawnPoolGame, TakingAPreparedEnemyAllocatesNothing) {
  if (!HeapCounted()) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
  std::unique_ptr<Scene> s = OpenLevel(20);
  for (SceneObject* t : Templates(*s)) ASSERT_TRUE(s->PrepareCopies(*t, 2)) << t->name;
  for (SceneObject* t : Templates(*s)) {
    Vec3 place = t->transform().position() + Vec3{5, 0, 5};
    long long before = HeapAllocations();
    SceneObject& copy = s->Spawn(*t, place, math::Identity);
    EXPECT_EQ(HeapAllocations() - before, 0) << t->name;
    EXPECT_FALSE(copy.activeSelf()) << t->name << ": the game's templates are inactive, and so are their copies";
  }
  EXPECT_EQ(s->spawnCounts().missed, 0);
}

}  // namespace spawn_pool_game_test
}  // namespace tl::test
