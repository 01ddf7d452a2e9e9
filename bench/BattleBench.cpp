// A level-10 battle on the real game scene, headless: twenty soldiers (fourteen rifles, six
// rockets) stand round the tank in their firing band and shoot at it through the scene's bullet
// rings, sparks and rocket blasts; two carriers and two jeeps start inside their sensors' reach and
// attack, three anti-tank guns push in and fire their heavy shots, the civilian traffic drives
// about, and the tank's two bought machine guns fire back, with the tower gunners, the level's
// props and every service running. The roster's own spawns are held back once the twenty are out, since spawning an
// enemy is the one thing a level may create. Reports the time per frame and the heap allocations
// of a steady frame after a warm-up that has used every pooled bullet, effect and blast (the
// target is none), Bullet's allocations counted through its hook. Bullet allocates a little for
// each new pair it has to test (a rocket's blast meeting the tank): its compound-shape algorithm
// sizes its own arrays when a pair first forms, which no setting of ours reaches.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineScene.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneLoader.h"
#include "engine/store/SettingsStore.h"
#include "scripts/BulletManagerPlayer.h"
#include "scripts/DebugSpawner.h"
#include "scripts/EnemySpawner.h"
#include "scripts/EnemySpawnerUnlimmited.h"
#include "scripts/EnemySpawning.h"
#include "scripts/GameManager.h"
#include "scripts/GameTypes.h"
#include "scripts/AntitankController.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/forces/ArmouredCarController.h"
#include "scripts/forces/InfantryController.h"

#include "bench/HeapCounter.h"
#include "bench/MeasuredSpan.h"

namespace tl {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kSoldiers = 20;
constexpr int kRocketSoldiers = 6;
// Vehicles round the tank: name of the template, how many, how far out.
struct VehicleRing {
  const char* templatePath;
  int count;
  float radius;
};
constexpr VehicleRing kVehicles[] = {{"EnemyTemplates/Carrier", 2, 36}, {"EnemyTemplates/Jeep", 2, 32},
                                     {"EnemyTemplates/AntiTankGun", 3, 70}};
// 30 s of fire wraps every ring many times over (48 rifle bullets, 16 sparks, 8 rockets, 6 blasts).
constexpr int kWarmUpFrames = 5400;
constexpr int kMeasuredFrames = 1200;

struct Battle {
  std::filesystem::path dir;
  Log log;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Scene> scene;
  HealthControllerPlayer* tank = nullptr;
  BulletManagerPlayer* guns = nullptr;

  Battle() {
    RegisterGameTypes();
    log.echoToStderr = false;
    dir = std::filesystem::temp_directory_path() / ("tl-battle-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = std::make_unique<SettingsStore>(dir, &log);
    store->SetInt("currentLevel", 10);
    store->SetInt("tutorial", 1);
    for (int gun = 0; gun < 4; ++gun) store->SetInt("tankGun" + std::to_string(gun), 1);  // the shop's four guns fight too
    Engine engine;
    engine.log = &log;
    engine.settings = store.get();
    scene = MakeScene(engine, 3);
    SceneLoader(std::filesystem::path(TL_SOURCE_DIR) / "assets").LoadSceneAsset("scenes/Game.json", *scene);
    scene->Frame(kFrame);
    scene->FindFirst<GameManager>()->PlayBtn();
    tank = scene->FindFirst<HealthControllerPlayer>();
    tank->maxHealth = 1e6f;  // it soaks the whole battle, so the soldiers never stop firing
    DebugSpawner* drill = scene->FindFirst<DebugSpawner>(true);
    SceneObject& place = scene->CreateObject("BenchPlace");
    Vec3 centre = tank->transform().position();
    for (int i = 0; i < kSoldiers; ++i) {
      float a = float(i) / kSoldiers * 2 * math::Pi;
      float r = 24.f + float(i % 3) * 2.f;
      place.transform().SetPosition({centre.x + std::sin(a) * r, 0, centre.z + std::cos(a) * r});
      SceneObject* soldier =
          SpawnEnemyAt(*scene, drill->templates[i % (kSoldiers / kRocketSoldiers) == 0 ? 1 : 0], &place.transform());
      // They soak the extra guns' fire as the tank soaks theirs, so the battle never thins out.
      if (soldier) soldier->GetComponent<HealthControllerEnemy>()->maxHealth = 1e9f;
    }
    for (const VehicleRing& ring : kVehicles) {
      Ref<SceneObject> vehicle = scene->Find(ring.templatePath);
      for (int i = 0; i < ring.count; ++i) {
        float a = (float(i) + 0.5f) / float(ring.count) * 2 * math::Pi + ring.radius;
        place.transform().SetPosition({centre.x + std::sin(a) * ring.radius, 0, centre.z + std::cos(a) * ring.radius});
        SceneObject* car = SpawnEnemyAt(*scene, vehicle, &place.transform());
        if (car) car->GetComponent<HealthControllerEnemy>()->maxHealth = 1e9f;
      }
    }
    guns = scene->FindFirst<BulletManagerPlayer>();
    drill->HoldRoster();
  }
  ~Battle() {
    scene.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  int Firing() const {
    std::vector<InfantryController*> soldiers;
    scene->FindAll(soldiers);
    int n = 0;
    for (auto* c : soldiers) n += c->shootingStarted;
    return n;
  }
  int CarsAttacking() const {
    std::vector<ArmouredCarController*> cars;
    scene->FindAll(cars);
    int n = 0;
    for (auto* c : cars) n += c->engaged;
    return n;
  }
  int CrewsFiring() const {
    std::vector<AntitankController*> crews;
    scene->FindAll(crews);
    int n = 0;
    for (auto* c : crews) n += c->engaged;
    return n;
  }
};

void BM_Level10Battle(benchmark::State& state) {
  btAlignedAllocSetCustom(&bench::CountedMalloc, &bench::CountedFree);
  Battle battle;
  for (int i = 0; i < kWarmUpFrames; ++i) battle.scene->Frame(kFrame);
  float healthBefore = battle.tank->healthAmount;
  long long news = bench::heapAllocations, bulletAllocs = bench::libraryAllocations;
  int gunShots = 0;
  {
    bench::MeasuredSpan measured;
    for (auto _ : state) {  // one frame of the battle per iteration
      int slot = battle.guns->bulletIndex;
      battle.scene->Frame(kFrame);
      gunShots += (battle.guns->bulletIndex - slot + battle.guns->totalBullets) % battle.guns->totalBullets;
    }
  }
  long long measuredNews = bench::heapAllocations - news, measuredBullet = bench::libraryAllocations - bulletAllocs;
  state.counters["allocs/frame"] = benchmark::Counter(double(measuredNews), benchmark::Counter::kAvgIterations);
  state.counters["bulletAllocs/frame"] = benchmark::Counter(double(measuredBullet), benchmark::Counter::kAvgIterations);
  state.counters["firing"] = double(battle.Firing());
  state.counters["mgShots"] = double(gunShots);
  state.counters["carsAttacking"] = double(battle.CarsAttacking());
  state.counters["crewsFiring"] = double(battle.CrewsFiring());
  // Hit points taken in the measured part: proof that the fire lands.
  state.counters["damageTaken"] = double(healthBefore - battle.tank->healthAmount) * 1e6;
  btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_Level10Battle)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// Level 20, the busiest level, as the game plays it headless: the roster's spawner sends its
// twenty-three enemies every few seconds and the second spawner its helicopters, the tank
// stands unarmed and unkillable in the middle, so every enemy that arrives stays and acts. The
// spawn phase is run first, every frame counted: the first frame of play, in which the level sets
// up (the spawners start, the kill marks are laid out; the copies of the roster, the marks and the
// rifle ring's bullets were made as the scene loaded), its length and allocations apart; then
// frames in which an enemy arrives apart from the others (the target is none for both), with how
// many spawns took a prepared copy (enemies, kill marks and ring bullets) and how many found
// none. Then a settled stretch of play is timed.
struct Level20 {
  std::filesystem::path dir;
  Log log;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Scene> scene;
  HealthControllerPlayer* tank = nullptr;
  EnemySpawner* roster = nullptr;
  EnemySpawnerUnlimmited* extra = nullptr;

  Level20() {
    RegisterGameTypes();
    log.echoToStderr = false;
    dir = std::filesystem::temp_directory_path() / ("tl-level20-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = std::make_unique<SettingsStore>(dir, &log);
    store->SetInt("currentLevel", 20);
    store->SetInt("tutorial", 1);
    Engine engine;
    engine.log = &log;
    engine.settings = store.get();
    scene = MakeScene(engine, 5);
    SceneLoader(std::filesystem::path(TL_SOURCE_DIR) / "assets").LoadSceneAsset("scenes/Game.json", *scene);
    scene->Frame(kFrame);
    scene->FindFirst<GameManager>()->PlayBtn();
    tank = scene->FindFirst<HealthControllerPlayer>();
    tank->maxHealth = 1e9f;
    roster = scene->FindFirst<EnemySpawner>();
    extra = scene->FindFirst<EnemySpawnerUnlimmited>();
  }
  ~Level20() {
    scene.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  int Spawned() const { return (roster ? roster->spawnCount : 0) + (extra ? extra->spawnCount : 0); }
  int Enemies() const {
    std::vector<HealthControllerEnemy*> all;
    scene->FindAll(all);
    return int(all.size());
  }
};

constexpr int kLevel20SpawnPhaseLimit = 60 * 150;  // the roster takes about two minutes to arrive
constexpr int kLevel20SettleFrames = 60 * 20;
constexpr int kLevel20MeasuredFrames = 3000;

void BM_Level20Battle(benchmark::State& state) {
  btAlignedAllocSetCustom(&bench::CountedMalloc, &bench::CountedFree);
  Level20 level;
  long long spawnFrameNews = 0, otherNews = 0;
  int spawnFrames = 0, otherFrames = 0;
  bench::traceAllocations = bench::TraceRequested();
  long long firstFrameNews = 0;
  double firstFrameMs = 0;
  for (int i = 0; i < kLevel20SpawnPhaseLimit && level.roster && level.roster->spawning; ++i) {
    int spawned = level.Spawned();
    long long before = bench::heapAllocations;
    auto start = std::chrono::steady_clock::now();
    level.scene->Frame(kFrame);
    long long news = bench::heapAllocations - before;
    if (i == 0) {
      firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      firstFrameNews = news;
      continue;
    }
    if (bench::traceAllocations) bench::TraceMark(level.Spawned() != spawned ? "spawn frame" : "frame");
    if (level.Spawned() != spawned) spawnFrameNews += news, ++spawnFrames;
    else otherNews += news, ++otherFrames;
  }
  bench::traceAllocations = false;
  for (int i = 0; i < kLevel20SettleFrames; ++i) level.scene->Frame(kFrame);
  int spawnedBefore = level.Spawned();
  long long news = bench::heapAllocations, bulletAllocs = bench::libraryAllocations;
  {
    bench::MeasuredSpan measured;
    for (auto _ : state) level.scene->Frame(kFrame);  // one frame of the battle per iteration
  }
  long long measuredNews = bench::heapAllocations - news, measuredBullet = bench::libraryAllocations - bulletAllocs;
  state.counters["allocs/frame"] = benchmark::Counter(double(measuredNews), benchmark::Counter::kAvgIterations);
  state.counters["bulletAllocs/frame"] = benchmark::Counter(double(measuredBullet), benchmark::Counter::kAvgIterations);
  state.counters["spawnFrames"] = spawnFrames;
  state.counters["allocs/firstFrame"] = double(firstFrameNews);
  state.counters["firstFrameMs"] = firstFrameMs;
  state.counters["allocs/spawnFrame"] = spawnFrames ? double(spawnFrameNews) / spawnFrames : 0;
  state.counters["allocs/otherFrame"] = otherFrames ? double(otherNews) / otherFrames : 0;
  state.counters["spawnsTimed"] = level.Spawned() - spawnedBefore;
  // Spawns that took a copy made ahead, and spawns of a prepared template that found none.
  state.counters["spawnsPrepared"] = double(level.scene->spawnCounts().prepared);
  state.counters["spawnsMissed"] = double(level.scene->spawnCounts().missed);
  state.counters["enemies"] = level.Enemies();
  btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_Level20Battle)->Iterations(kLevel20MeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
