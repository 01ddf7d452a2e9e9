// The authored cycles of the game scene, played on their own: the warning lamps, the braziers'
// flicker (the busiest: a write every 0.03 s) and the meadow's sun and sky, taken as they stand
// from assets/scenes/Game.json into a scene with the sun, at 60 frames per second. Reports the
// time per frame with all of them and with the braziers alone, against the same scene without the
// controllers, and the heap allocations of a steady frame (there should be none).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/EngineScene.h"
#include "engine/core/Scene.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"

#include "bench/HeapCounter.h"

namespace tl {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.f / 60;
constexpr int kWarmUpFrames = 600;

// The controller component of the game scene's object `name` (a root object).
nlohmann::json AuthoredController(const nlohmann::json& game, const std::string& name) {
  for (auto& o : game["objects"])
    if (o.value("name", "") == name)
      for (auto& c : o["components"])
        if (c["type"] == "VantrelGlobalController") return c;
  throw std::runtime_error("no cycling controller on " + name);
}

struct CycledScene {
  fs::path dir;
  std::unique_ptr<Scene> scene;

  // `only`: the one cycle to keep (empty: all of them); withCycles false: no controllers at all.
  CycledScene(bool withCycles, const std::string& only) {
    RegisterGameTypes();
    dir = fs::temp_directory_path() / ("treadline-cycling-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    nlohmann::json game;
    std::ifstream(std::string(TL_SOURCE_DIR) + "/assets/scenes/Game.json") >> game;
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"id", "Sun"}, {"name", "Sun"}, {"components", {{{"type", "Light"}}}}});
    for (const char* name : {"Landmarks", "Env0_Meadow"}) {
      nlohmann::json o = {{"name", name}, {"components", nlohmann::json::array()}};
      if (withCycles) {
        nlohmann::json c = AuthoredController(game, name);
        if (!only.empty()) {
          nlohmann::json kept = nlohmann::json::array();
          for (auto& cycle : c["cycles"])
            if (cycle["name"] == only) kept.push_back(cycle);
          c["cycles"] = kept;
        }
        // The weather's own effect objects are not in this scene; the meadow has none.
        o["components"].push_back(c);
      }
      objects.push_back(o);
    }
    std::ofstream(dir / "scenes/Cycles.json") << nlohmann::json{{"objects", objects}}.dump();
    scene = MakeScene();
    SceneLoader(dir).LoadSceneAsset("scenes/Cycles.json", *scene);
    for (int i = 0; i < kWarmUpFrames; ++i) scene->Frame(kFrame);
  }
  ~CycledScene() { fs::remove_all(dir); }
};

void Measure(benchmark::State& state, bool withCycles, const std::string& only = {}) {
  CycledScene s(withCycles, only);
  long long news = bench::heapAllocations;
  for (auto _ : state) s.scene->Frame(kFrame);
  state.counters["allocs/frame"] =
      benchmark::Counter(double(bench::heapAllocations - news), benchmark::Counter::kAvgIterations);
}

void BM_AuthoredCyclesFrame(benchmark::State& state) { Measure(state, true); }
void BM_BusiestCycleFrame(benchmark::State& state) { Measure(state, true, "Braziers"); }
void BM_SameSceneWithoutCycles(benchmark::State& state) { Measure(state, false); }
// Two minutes of frames: every step of every cycle runs, the sky's 30 s hold and 40 s blends too.
BENCHMARK(BM_AuthoredCyclesFrame)->Iterations(7200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusiestCycleFrame)->Iterations(7200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameSceneWithoutCycles)->Iterations(7200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
