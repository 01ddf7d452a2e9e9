// One physics step of a busy battlefield: 200 dynamic crates on the ground, 50 kinematic movers
// driving circles through them, 20 trigger zones and 500 ray casts per step. Reports the time per
// step and how many heap allocations a steady-state step makes (it should make none).
#include <benchmark/benchmark.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include "bench/HeapCounter.h"
#include "bench/MeasuredSpan.h"

namespace tl {
namespace {

constexpr float kStep = 0.02f;

// The world, mover and collider pointers refer to things held by scene, so they are good only
// while this struct lives. movers[i] circles centres[i], and rayFrom[i] goes with rayDir[i], so
// each pair of lists must grow together.
struct Battlefield {
  Scene scene;
  PhysicsWorld* world = nullptr;
  std::vector<PhysicsBody*> movers;
  std::vector<Vec3> centres;
  std::vector<Vec3> rayFrom, rayDir;
  std::vector<Collider*> found;
  int step = 0;

  Battlefield() {
    AddPhysics(scene);
    world = scene.Get<PhysicsWorld>();
    scene.CreateObject("Ground").AddComponent<GroundCollider>();
    for (int i = 0; i < 200; ++i) {
      auto& o = scene.CreateObject("Crate");
      // Two layers of 5 rows of 20, spaced 2.5 apart. Crate 137 is in column 17, row 6 % 5 = 1 and
      // layer 1, which puts it at x 17.5, y 1.6, z -3.5.
      o.transform().SetPosition({float(i % 20) * 2.5f - 25.f, 0.5f + float(i / 100) * 1.1f, float(i / 20 % 5) * 2.5f - 6.f});
      if (i % 2) o.AddComponent<BoxCollider>();
      else o.AddComponent<SphereCollider>();
      o.AddComponent<PhysicsBody>();
    }
    for (int i = 0; i < 50; ++i) {
      auto& o = scene.CreateObject("Mover");
      Vec3 c{float(i % 10) * 5.f - 25.f, 0.6f, float(i / 10) * 3.f - 6.f};
      o.transform().SetPosition(c);
      o.AddComponent<BoxCollider>().size = {1.2f, 1.2f, 1.2f};
      auto& b = o.AddComponent<PhysicsBody>();
      b.isKinematic = true;
      movers.push_back(&b);
      centres.push_back(c);
    }
    for (int i = 0; i < 20; ++i) {
      auto& o = scene.CreateObject("Zone");
      o.transform().SetPosition({float(i % 10) * 5.f - 24.f, 1.f, float(i / 10) * 6.f - 3.f});
      auto& c = o.AddComponent<BoxCollider>();
      c.size = Vec3(4.f);
      c.isTrigger = true;
    }
    // The fixed seed keeps the rays the same from run to run of one build, so that timings can be
    // compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-30.f, 30.f), z(-10.f, 10.f), a(0.f, 6.2831853f);
    for (int i = 0; i < 500; ++i) {
      if (i % 2) {  // down onto the field, like ground and shell rays
        rayFrom.push_back({x(rng), 5.f, z(rng)});
        rayDir.push_back({0.f, -1.f, 0.f});
      } else {      // level, like sight lines and bullets
        float t = a(rng);
        rayFrom.push_back({x(rng), 0.5f, z(rng)});
        rayDir.push_back({std::cos(t), 0.f, std::sin(t)});
      }
    }
    // 100 steps of 0.02 s make 2 s of simulated time.
    for (int i = 0; i < 100; ++i) Step();  // settle, and let every pool and cache grow
  }

  void Step() {
    ++step;
    for (size_t i = 0; i < movers.size(); ++i) {
      // The angle grows by 0.016 radians a step, so a circle of radius 2 takes about 393 steps.
      // Adding i puts neighbouring movers one radian apart, so they do not move in unison.
      float t = float(step) * kStep * 0.8f + float(i);
      movers[i]->MovePosition(centres[i] + Vec3(std::cos(t) * 2.f, 0.f, std::sin(t) * 2.f));
    }
    RaycastHit hit;
    int hits = 0;
    for (size_t i = 0; i < rayFrom.size(); ++i)
      hits += world->Raycast(rayFrom[i], rayDir[i], 30.f, PhysicsWorld::kAllLayers, hit);
    // Using the hit count keeps the compiler from dropping the ray casts as dead work.
    benchmark::DoNotOptimize(hits);
    scene.Frame(kStep);
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  // The hooks go in before the field is built, so that Bullet's memory is taken and released by
  // the same pair of functions and its allocations are counted.
  btAlignedAllocSetCustomAligned(&bench::CountedAlignedMalloc, &bench::CountedFree);
  Battlefield field;
  // Read after the constructor has warmed the field up, so only allocations made from here on
  // enter the per-step figure.
  long long before = bench::heapAllocations + bench::libraryAllocations;
  long steps = 0;
  {
    bench::MeasuredSpan measured;
    for (auto _ : state) {
      field.Step();
      ++steps;
    }
  }
  state.counters["allocsPerStep"] = double(bench::heapAllocations + bench::libraryAllocations - before) / double(steps);
  state.counters["contacts"] = double(field.world->ContactCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_Raycasts500(benchmark::State& state) {
  Battlefield field;
  RaycastHit hit;
  for (auto _ : state) {
    int hits = 0;
    // Step is not called in this loop, so the bodies stay where the warm-up left them and the time
    // is that of the 500 queries alone.
    for (size_t i = 0; i < field.rayFrom.size(); ++i)
      hits += field.world->Raycast(field.rayFrom[i], field.rayDir[i], 30.f, PhysicsWorld::kAllLayers, hit);
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_Raycasts500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
