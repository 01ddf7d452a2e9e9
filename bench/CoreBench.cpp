// What a frame of the core costs with a thousand behaviours, and how many heap allocations a
// steady-state frame makes (there should be none): global operator new is replaced below with a
// counting one, read around the timed loop only.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"

#include "bench/HeapCounter.h"

namespace tl {
namespace {

constexpr float kFrame = 1.f / 60;

// Drives back and forth along x.
struct Mover : Behaviour {
  Vec3 velocity{1, 0, 0};
  void Update() override {
    Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + velocity * scene().time.deltaTime());
  }
};

// A mover that also lives on routines and deferred calls, the way the game's behaviours do: it
// waits a frame and a moment, asks to be turned round a little later, and sometimes blinks with
// a short routine that starts and ends (so routine frames are recycled all the time).
struct PatrolMover : Mover {
  int turns = 0;
  Routine Patrol(float offset) {
    co_await WaitSeconds{offset};  // out of step with the others
    for (;;) {
      co_await NextFrame{};
      co_await WaitSeconds{0.05f};
      Invoke("Turn", 0.03f);
    }
  }
  Routine Blink() {
    co_await NextFrame{};
    co_await WaitSeconds{0.02f};
  }
  void Turn() {
    velocity = -velocity;
    if (++turns % 2 == 0) StartRoutine(Blink());
  }
  static void Describe(TypeBuilder<PatrolMover>& t) { t.Op("Turn", &PatrolMover::Turn); }
};

template <class T>
void RunFrames(benchmark::State& state, bool withRoutines) {
  long long atStart = bench::heapAllocations;
  RegisterType<PatrolMover>("BenchPatrolMover");
  Scene scene;
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto& obj = scene.CreateObject("mover");
    obj.transform().SetLocalPosition({float(i), 0, 0});
    auto& b = obj.AddComponent<T>();
    if constexpr (std::is_same_v<T, PatrolMover>)
      if (withRoutines) b.StartRoutine(b.Patrol(0.01f * float(i % 11)));
  }
  for (int i = 0; i < 240; ++i) scene.Frame(kFrame);  // warm-up: every list reaches its working size

  long long before = bench::heapAllocations;
  for (auto _ : state) scene.Frame(kFrame);
  long long allocations = bench::heapAllocations - before;

  state.counters["allocs/frame"] = benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
  state.counters["setupAllocs"] = double(before - atStart);  // shows the counting is live
  state.counters["routines"] = double(scene.RoutineCount());
  state.counters["pendingCalls"] = double(scene.pendingCalls().size());
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_FrameOfMovers(benchmark::State& state) { RunFrames<Mover>(state, false); }
void BM_FrameOfPatrolMovers(benchmark::State& state) { RunFrames<PatrolMover>(state, true); }

BENCHMARK(BM_FrameOfMovers)->Arg(1000);
BENCHMARK(BM_FrameOfPatrolMovers)->Arg(1000);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
