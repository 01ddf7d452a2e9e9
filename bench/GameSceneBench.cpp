// The real game scene, as authored, stepped headless at 1920 x 1080 while the player drives and
// turns and the roster closes in: the time of one frame of play with the whole HUD laid out and
// the behaviours of every HUD widget, marker and camera, and the heap allocations of a frame
// between two spawns (spawning an enemy is the one thing a level creates; the target is none).
#include <benchmark/benchmark.h>
#include <LinearMath/btAlignedAllocator.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/HeapCounter.h"
#include "bench/MeasuredSpan.h"
#include "engine/EngineScene.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/SceneLoader.h"
#include "engine/store/SettingsStore.h"
#include "scripts/GameManager.h"
#include "scripts/GameTypes.h"

namespace tl {
namespace {

constexpr float kFrame = 1.f / 60.f;

struct GameScene {
  std::filesystem::path dir;
  Log log;
  Input input;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<Scene> scene;

  GameScene() {
    RegisterGameTypes();
    log.echoToStderr = false;
    dir = std::filesystem::temp_directory_path() / ("tl-gamescene-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = std::make_unique<SettingsStore>(dir, &log);
    for (const char* key : {"currentLevel", "tutorial", "damageLevel", "armorLevel", "wheelsLevel", "reloadLevel"})
      store->SetInt(key, 1);
    Engine engine;
    engine.log = &log;
    engine.settings = store.get();
    engine.input = &input;
    engine.screenWidth = 1920;
    engine.screenHeight = 1080;
    scene = MakeScene(engine);
    SceneLoader(std::string(TL_SOURCE_DIR) + "/assets").LoadSceneAsset("scenes/Game.json", *scene);
    scene->FindFirst<GameManager>(true)->PlayBtn();
  }
  ~GameScene() {
    scene.reset();
    std::filesystem::remove_all(dir);
  }
  // Drives forward and swings left and right, two seconds each way.
  void Frame(int frame) {
    input.KeyDown(SDLK_w);
    bool left = (frame / 120) % 2 == 0;
    input.KeyUp(left ? SDLK_d : SDLK_a);
    input.KeyDown(left ? SDLK_a : SDLK_d);
    input.NewFrame();
    scene->Frame(kFrame);
  }
};

void BM_GameSceneFrame(benchmark::State& state) {
  btAlignedAllocSetCustom(&bench::CountedMalloc, &bench::CountedFree);
  GameScene game;
  int frame = 0;
  // The roster's spawns come 1, 6 and 11 s after play; measure from 7 s, before the third.
  for (; frame < 7 * 60; ++frame) game.Frame(frame);
  long long news = bench::heapAllocations, bulletAllocs = bench::libraryAllocations;
  bench::traceAllocations = bench::TraceRequested();
  {
    bench::MeasuredSpan measured;
    for (auto _ : state) game.Frame(frame++);
  }
  bench::traceAllocations = false;
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::heapAllocations - news), benchmark::Counter::kAvgIterations);
  state.counters["bulletAllocs/frame"] =
      benchmark::Counter(double(bench::libraryAllocations - bulletAllocs), benchmark::Counter::kAvgIterations);
  btAlignedAllocSetCustom(nullptr, nullptr);
}
BENCHMARK(BM_GameSceneFrame)->Iterations(3 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
