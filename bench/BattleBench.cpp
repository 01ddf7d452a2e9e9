// A level-10 battle on the real game scene, headless: twenty soldiers (fourteen rifles, six
// rockets) stand round the tank in their firing band and shoot at it through the scene's bullet
// rings, sparks and rocket blasts, with the tower gunners, the level's props and every service
// running. The roster's own spawns are held back once the twenty are out, since spawning an
// enemy is the one thing a level may create. Reports the time per frame and the heap allocations
// of a steady frame after a warm-up that has used every pooled bullet, effect and blast (the
// target is none), Bullet's allocations counted through its hook. Bullet allocates a little for
// each new pair it has to test (a rocket's blast meeting the tank): its compound-shape algorithm
// sizes its own arrays when a pair first forms, which no setting of ours reaches.
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>
#include <unistd.h>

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
#include "scripts/DebugSpawner.h"
#include "scripts/EnemySpawning.h"
#include "scripts/GameManager.h"
#include "scripts/GameTypes.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/forces/InfantryController.h"

#include "bench/HeapCounter.h"

namespace tl {
namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kSoldiers = 20;
constexpr int kRocketSoldiers = 6;
// 30 s of fire wraps every ring many times over (48 rifle bullets, 16 sparks, 8 rockets, 6 blasts).
constexpr int kWarmUpFrames = 5400;
constexpr int kMeasuredFrames = 1200;

struct Battle {
  std::filesystem::path dir;
  Log log;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Scene> scene;
  HealthControllerPlayer* tank = nullptr;

  Battle() {
    RegisterGameTypes();
    log.echoToStderr = false;
    dir = std::filesystem::temp_directory_path() / ("tl-battle-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = std::make_unique<SettingsStore>(dir, &log);
    store->SetInt("currentLevel", 10);
    store->SetInt("tutorial", 1);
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
      SpawnEnemyAt(*scene, drill->templates[i % (kSoldiers / kRocketSoldiers) == 0 ? 1 : 0], &place.transform());
    }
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
};

void BM_Level10Battle(benchmark::State& state) {
  btAlignedAllocSetCustom(&bench::CountedMalloc, &bench::CountedFree);
  Battle battle;
  for (int i = 0; i < kWarmUpFrames; ++i) battle.scene->Frame(kFrame);
  float healthBefore = battle.tank->healthAmount;
  long long news = bench::heapAllocations, bulletAllocs = bench::libraryAllocations;
  for (auto _ : state) battle.scene->Frame(kFrame);  // one frame of the battle per iteration
  long long measuredNews = bench::heapAllocations - news, measuredBullet = bench::libraryAllocations - bulletAllocs;
  state.counters["allocs/frame"] = benchmark::Counter(double(measuredNews), benchmark::Counter::kAvgIterations);
  state.counters["bulletAllocs/frame"] = benchmark::Counter(double(measuredBullet), benchmark::Counter::kAvgIterations);
  state.counters["firing"] = double(battle.Firing());
  // Hit points taken in the measured part: proof that the fire lands.
  state.counters["damageTaken"] = double(healthBefore - battle.tank->healthAmount) * 1e6;
  btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_Level10Battle)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
