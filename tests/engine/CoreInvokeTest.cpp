// Deferred calls of a behaviour's own operations by name: when they fire, how they are listed and
// cancelled, and that they never reach a destroyed behaviour.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_invoke_test {

struct Caller : Behaviour {
  std::vector<long> pings;  // the frame of every Ping
  int sum = 0;
  int* pingsElsewhere = nullptr;  // for behaviours that do not outlive the test

  void Ping() {
    pings.push_back(scene().time.frameCount);
    // Counts outside the behaviour as well, because pings is gone once the behaviour has been
    // destroyed.
    if (pingsElsewhere) ++*pingsElsewhere;
  }
  void Add(int n) { sum += n; }
  void Chain() { Invoke("Ping", 0.f); }
  static void Describe(TypeBuilder<Caller>& t) {
    t.Op("Ping", &Caller::Ping);
    t.Op("Add", &Caller::Add);
    t.Op("Chain", &Caller::Chain);
  }
};

class CoreInvoke : public ::testing::Test {
 protected:
  // GoogleTest calls this after the fixture's members are built, so caller exists by then; the
  // registration has to come before the Invoke calls in the test bodies. It is repeated for each
  // test with the same name.
  void SetUp() override { RegisterType<Caller>("CoreInvokeCaller"); }
  void Step(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  // Must stay declared above caller: members are initialised in declaration order, and caller is
  // created out of this scene.
  Scene scene;
  Caller& caller = scene.CreateObject("caller").AddComponent<Caller>();
};

struct TimingCase {
  float delay;
  float frameTime;
  long firesOnFrame;  // frameCount during the frame it fires on; the first frame is 0
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the fixture's own.
class CoreInvokeTiming : public CoreInvoke, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(CoreInvokeTiming, FiresOnceOnTheFirstFrameAtOrAfterItsDelay) {
  const TimingCase& c = GetParam();
  caller.Invoke("Ping", c.delay);
  // Runs four frames past the expected one, so that a call firing a second time would show up in
  // the list.
  Step(int(c.firesOnFrame) + 5, c.frameTime);
  EXPECT_EQ(caller.pings, std::vector<long>{c.firesOnFrame});
}

// Frame n has (n + 1) * frameTime behind it when calls are checked. A delay of 0.03 s at 0.02 s is
// not reached on frame 0 (0.02) but is on frame 1 (0.04); 0.1 s is reached on frame 4. Delays that
// are exact multiples, such as 6 s at 1/60 s on frame 359, would slip by a frame if rounding
// errors piled up.
INSTANTIATE_TEST_SUITE_P(Delays, CoreInvokeTiming,
                         ::testing::Values(TimingCase{0.f, 0.02f, 0}, TimingCase{0.01f, 0.02f, 0},
                                           TimingCase{0.02f, 0.02f, 0}, TimingCase{0.03f, 0.02f, 1},
                                           TimingCase{0.1f, 0.02f, 4}, TimingCase{2.f, 0.02f, 99},
                                           TimingCase{0.05f, 1.f / 60, 2}, TimingCase{1.f, 1.f / 60, 59},
                                           TimingCase{6.f, 1.f / 60, 359}));

TEST_F(CoreInvoke, IsInvokingUntilTheCallHasRun) {
  EXPECT_FALSE(caller.IsInvoking("Ping"));
  caller.Invoke("Ping", 0.1f);
  // Four frames make 0.08 s, short of the 0.1 s delay; the single step further down reaches it.
  Step(4);
  EXPECT_TRUE(caller.IsInvoking("Ping"));
  EXPECT_TRUE(caller.IsInvoking());
  EXPECT_FALSE(caller.IsInvoking("Add"));
  Step(1);
  EXPECT_FALSE(caller.IsInvoking("Ping"));
  EXPECT_FALSE(caller.IsInvoking());
}

TEST_F(CoreInvoke, PendingCallsKeepTheirNamesAndArguments) {
  caller.Invoke("Ping", 1.f);
  caller.Invoke("Add", 2.f, 7);
  // An ASSERT, because the lines below index the list and must not run on a shorter one.
  ASSERT_EQ(scene.pendingCalls().size(), 2u);
  EXPECT_EQ(scene.pendingCalls()[0].op->name, "Ping");
  EXPECT_EQ(scene.pendingCalls()[1].op->name, "Add");
  EXPECT_EQ(scene.pendingCalls()[1].arg, 7);
  EXPECT_EQ(scene.pendingCalls()[1].target.Get(), &caller);
  // 100 frames of 0.02 s make 2 s, just enough for the later of the two calls.
  Step(100);
  EXPECT_EQ(caller.sum, 7);
  EXPECT_TRUE(scene.pendingCalls().empty());
}

TEST_F(CoreInvoke, CancelByNameLeavesTheOthers) {
  caller.Invoke("Ping", 0.1f);
  caller.Invoke("Ping", 0.2f);
  caller.Invoke("Add", 0.1f, 5);
  caller.CancelInvoke("Ping");
  EXPECT_FALSE(caller.IsInvoking("Ping"));
  EXPECT_TRUE(caller.IsInvoking("Add"));
  // 0.4 s, past both Ping delays, so an empty list means cancelled and not merely still waiting.
  Step(20);
  EXPECT_TRUE(caller.pings.empty());
  EXPECT_EQ(caller.sum, 5);
}

TEST_F(CoreInvoke, CancelWithoutANameCancelsEveryCallOfThatBehaviourOnly) {
  auto& other = scene.CreateObject("other").AddComponent<Caller>();
  caller.Invoke("Ping", 0.1f);
  caller.Invoke("Add", 0.1f, 5);
  other.Invoke("Ping", 0.1f);
  caller.CancelInvoke();
  EXPECT_FALSE(caller.IsInvoking());
  Step(20);
  EXPECT_TRUE(caller.pings.empty());
  EXPECT_EQ(caller.sum, 0);
  EXPECT_EQ(other.pings.size(), 1u);
}

TEST_F(CoreInvoke, UnknownOperationLogsAnErrorAndSchedulesNothing) {
  // The error is expected here, so it is kept out of the test output; it is still recorded in
  // Lines().
  scene.log().echoToStderr = false;
  size_t before = scene.log().Lines().size();
  caller.Invoke("Fire", 0.5f);
  ASSERT_EQ(scene.log().Lines().size(), before + 1);
  EXPECT_NE(scene.log().Lines().back().find("\"Fire\""), std::string::npos) << scene.log().Lines().back();
  EXPECT_FALSE(caller.IsInvoking("Fire"));
  EXPECT_TRUE(scene.pendingCalls().empty());
}

// Chain runs on frame 0 and asks for Ping with no delay. Ping is already due, yet runs on frame 1,
// so a call that keeps scheduling itself cannot hold a frame in an endless pass.
TEST_F(CoreInvoke, CallAddedByARunningCallWaitsForTheNextPass) {
  caller.Invoke("Chain", 0.f);
  Step(1);
  EXPECT_TRUE(caller.pings.empty());
  Step(1);
  EXPECT_EQ(caller.pings, std::vector<long>{1});
}

TEST_F(CoreInvoke, RepeatingCallFiresEveryIntervalUntilCancelled) {
  caller.InvokeRepeating("Ping", 0.1f, 0.2f);
  Step(25);
  // The first call comes after 0.1 s on frame 4, then one each 0.2 s, which is 10 frames: 14 and
  // 24. Frame 24 is the last of the 25 run.
  EXPECT_EQ(caller.pings, (std::vector<long>{4, 14, 24}));
  EXPECT_TRUE(caller.IsInvoking("Ping"));
  caller.CancelInvoke("Ping");
  // Long enough for the calls that would have come on frames 34, 44 and 54.
  Step(30);
  EXPECT_EQ(caller.pings.size(), 3u);
}

TEST_F(CoreInvoke, KeepsFiringWhileTheObjectIsInactiveOrTheBehaviourDisabled) {
  // A call belongs to the behaviour, not to its activity: only destruction or a cancel drops it.
  auto& disabled = scene.CreateObject("disabled").AddComponent<Caller>();
  caller.Invoke("Ping", 0.1f);
  disabled.Invoke("Ping", 0.1f);
  caller.object().SetActive(false);
  disabled.SetEnabled(false);
  Step(5);
  EXPECT_EQ(caller.pings.size(), 1u);
  EXPECT_EQ(disabled.pings.size(), 1u);
}

// Destroys its victim (a component or the object holding it) during its Update of a chosen frame.
struct DestroysCaller : Behaviour {
  Caller* victim = nullptr;
  bool wholeObject = false;
  long onFrame = 0;
  void Update() override {
    if (!victim || scene().time.frameCount != onFrame) return;
    // Update comes before the calls stage, so even a destruction on the very frame the call is due
    // gets in ahead of it.
    if (wholeObject) scene().Destroy(victim->object());
    else scene().Destroy(*victim);
    // The pointer is raw and the victim is freed after its destruction, so it must not be kept.
    victim = nullptr;
  }
};

struct DropCase {
  const char* name;
  bool wholeObject;
  long destroyOnFrame;  // the call is due on frame 4
};

class CoreInvokeDrop : public CoreInvoke, public ::testing::WithParamInterface<DropCase> {};

TEST_P(CoreInvokeDrop, CallOfADestroyedBehaviourNeverRuns) {
  int pings = 0;
  caller.pingsElsewhere = &pings;
  caller.Invoke("Ping", 0.1f);
  // Would fire on frame 9 and then on each frame, so a repeating call that outlived its behaviour
  // could not go unnoticed in 30 frames.
  caller.InvokeRepeating("Ping", 0.2f, 0.02f);
  auto& killer = scene.CreateObject("killer").AddComponent<DestroysCaller>();
  killer.victim = &caller;
  killer.wholeObject = GetParam().wholeObject;
  killer.onFrame = GetParam().destroyOnFrame;
  Step(30);
  EXPECT_EQ(pings, 0);
  EXPECT_TRUE(scene.pendingCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Destroyed, CoreInvokeDrop,
                         ::testing::Values(DropCase{"ComponentEarlier", false, 1}, DropCase{"ObjectEarlier", true, 1},
                                           DropCase{"ComponentInTheFrameItIsDue", false, 4},
                                           DropCase{"ObjectInTheFrameItIsDue", true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace core_invoke_test
}  // namespace tl::test
