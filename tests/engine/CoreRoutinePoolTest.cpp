// The recycling pool of routine frames: routines that end in steady play hand their frames back
// without the pool growing anything, however many end at once.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "tests/engine/HeapCount.h"

namespace tl::test {
namespace core_routine_pool_test {

struct Holder : Behaviour {
  int woke = 0;
  // A frame of a size no other test uses, so that its class of the pool starts out empty.
  Routine Hold() {
    std::array<char, 3000> ballast{};
    ballast[0] = 1;
    co_await NextFrame{};
    woke += ballast[0];
  }
};

TEST(CoreRoutinePool, EndingRoutinesHandTheirFramesBackWithoutAllocating) {
  if (!HeapCounted()) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
  Scene scene;
  Holder& holder = scene.CreateObject("holder").AddComponent<Holder>();
  scene.Frame(0.02f);
  constexpr int kRoutines = 48;  // within the room the scene keeps for routines
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kRoutines; ++i) holder.StartRoutine(holder.Hold());
    long long before = HeapAllocations();
    scene.Frame(0.02f);  // every one of them ends and goes back to the pool
    EXPECT_EQ(HeapAllocations() - before, 0) << "round " << round;
    EXPECT_EQ(scene.RoutineCount(), 0);
  }
  EXPECT_EQ(holder.woke, 2 * kRoutines);
}

}  // namespace core_routine_pool_test
}  // namespace tl::test
