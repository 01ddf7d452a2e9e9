// Waiting routines: when they resume, and that they stop (their frames destroyed, nothing resumed
// again) on deactivation, on destruction and on request.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_routine_test {

// Starts small coroutines on a Runner, steps the scene frame by frame and compares the notes they
// leave in the journal with an expected timeline. Notes carry the frame count, which starts at 0
// and between frames already names the frame to come, so the length of a wait can be read from the
// text. Guards inside some routines count destroyed frames, which shows that a stopped routine is
// gone and not merely silent. Where only later notes matter, the journal is cleared first.
constexpr float kFrame = 0.02f;

// Writes "object:what@frame" into the scene's journal, so that its notes outlive it.
struct Runner : Behaviour {
  int framesDestroyed = 0;       // of routines holding a FrameGuard on this counter
  int* externalFrames = nullptr;  // the same, for runners that do not outlive the test
  // Set from the result of StartRoutine, which returns only after the routine has run to its first
  // wait. StopsItself therefore reads it after that wait, not before.
  RoutineHandle selfHandle;
  // -1 matches no frame, since the count starts at 0, so by default the hooks below start nothing.
  long startInUpdateOnFrame = -1;
  long startInLateUpdateOnFrame = -1;

  void Note(const std::string& what) {
    scene().Get<Journal>()->Add(object().name + ":" + what + "@" + std::to_string(scene().time.frameCount));
  }
  // A routine picks its counter when its body begins, so externalFrames has to be set before
  // StartRoutine. Tests that destroy the runner need it, because framesDestroyed goes away with
  // the runner.
  int* Frames() { return externalFrames ? externalFrames : &framesDestroyed; }

  // The guard lives in the coroutine's frame, so it goes both when the body ends and when a
  // waiting routine is destroyed. The end note belongs to the same resume as the last tick:
  // Ticks(2) started before frame 0 writes tick@0, then tick@1 and end@1.
  Routine Ticks(int n) {
    FrameGuard guard(Frames());
    Note("begin");
    for (int i = 0; i < n; ++i) {
      co_await NextFrame{};
      Note("tick");
    }
    Note("end");
  }
  Routine Sleep(float seconds) {
    co_await WaitSeconds{seconds};
    Note("woke");
  }
  Routine SleepTwice(float seconds) {
    co_await WaitSeconds{seconds};
    Note("woke");
    co_await WaitSeconds{seconds};
    Note("woke");
  }
  Routine Instant() {
    Note("instant");
    // With no co_await in the body, this is what makes the function a coroutine.
    co_return;
  }
  Routine AwaitTicks(int n) {
    RoutineHandle inner = StartRoutine(Ticks(n));
    co_await inner;
    Note("after");
  }
  Routine AwaitInstant() {
    RoutineHandle inner = StartRoutine(Instant());
    co_await inner;
    Note("after");
  }
  // A running routine cannot have its frame destroyed under it, so the stop takes effect at the
  // next co_await: the note after the stop is still written, the one after the second wait is not.
  Routine StopsItself(bool byHandle) {
    FrameGuard guard(Frames());
    co_await NextFrame{};
    Note("stopping");
    if (byHandle) StopRoutine(selfHandle);
    else StopAllRoutines();
    Note("until-it-waits");
    co_await NextFrame{};
    Note("never");
  }
  Routine StartsAnother() {
    Note("outer");
    StartRoutine(Ticks(2));
    co_await NextFrame{};
    Note("outer-tick");
    co_await NextFrame{};
    Note("outer-end");
  }
  Routine Throws() {
    // Waiting first makes the exception come out of a resume inside Scene::Frame rather than out
    // of StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }

  // The routine pass of a frame comes after Update, yet a routine started here must not be resumed
  // by the pass of that same frame.
  void Update() override {
    if (scene().time.frameCount == startInUpdateOnFrame) StartRoutine(Ticks(1));
  }
  void LateUpdate() override {
    if (scene().time.frameCount == startInLateUpdateOnFrame) StartRoutine(Ticks(1));
  }
};

class CoreRoutine : public ::testing::Test {
 protected:
  void SetUp() override { journal.frameMarks = false; }
  void Step(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
  // The scene has to stay the first member: the two references below are bound to things created
  // in it, and members are initialized in order of declaration.
  Scene scene;
  Journal& journal = AddJournal(scene);
  Runner& runner = scene.CreateObject("r").AddComponent<Runner>();
};

struct NextFrameCase {
  const char* name;
  int framesBefore;  // frames run before the routine is started
  enum { Between, InUpdate, InLateUpdate } where;
  const char* expected;
};

class CoreRoutineNextFrame : public CoreRoutine, public ::testing::WithParamInterface<NextFrameCase> {};

TEST_P(CoreRoutineNextFrame, RunsAtOnceToItsFirstWaitThenResumesOnTheNextFrame) {
  const NextFrameCase& c = GetParam();
  // framesBefore doubles as the number of the frame whose hook starts the routine. With 1, the
  // first Step runs frame 0 and the second begins with frame 1, where the hook fires.
  if (c.where == NextFrameCase::InUpdate) runner.startInUpdateOnFrame = c.framesBefore;
  if (c.where == NextFrameCase::InLateUpdate) runner.startInLateUpdateOnFrame = c.framesBefore;
  Step(c.framesBefore);
  if (c.where == NextFrameCase::Between) runner.StartRoutine(runner.Ticks(1));
  Step(4);
  EXPECT_EQ(journal.Text(), c.expected);
}

// Between frames the count already names the next frame, so begin and tick share a number. A start
// from a hook happens within a numbered frame, so its tick comes one number later.
const NextFrameCase kNextFrameCases[] = {
    {"BeforeTheFirstFrame", 0, NextFrameCase::Between, "r:begin@0 r:tick@0 r:end@0"},
    {"BetweenFrames", 2, NextFrameCase::Between, "r:begin@2 r:tick@2 r:end@2"},
    {"InUpdate", 1, NextFrameCase::InUpdate, "r:begin@1 r:tick@2 r:end@2"},
    {"InLateUpdate", 1, NextFrameCase::InLateUpdate, "r:begin@1 r:tick@2 r:end@2"},
};

INSTANTIATE_TEST_SUITE_P(Started, CoreRoutineNextFrame, ::testing::ValuesIn(kNextFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

// By the end of frame k, k + 1 steps of frameTime * timeScale have passed. Waiting 0.1 s at 0.02 s
// a frame takes five steps and wakes on frame 4; at half speed it takes ten and wakes on frame 9.
// A wait of 0.03 s is rounded up to two steps, so frame 1.
struct SecondsCase {
  float seconds;
  float frameTime;
  float timeScale;
  long wakesOnFrame;
};

class CoreRoutineWaitSeconds : public CoreRoutine, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(CoreRoutineWaitSeconds, WakesOnTheFirstFrameAtOrAfterTheWait) {
  const SecondsCase& c = GetParam();
  scene.time.timeScale = c.timeScale;
  runner.StartRoutine(runner.Sleep(c.seconds));
  // Runs two frames past the expected one, so that a second wake would show in the text.
  Step(int(c.wakesOnFrame) + 3, c.frameTime);
  EXPECT_EQ(journal.Text(), "r:woke@" + std::to_string(c.wakesOnFrame));
}

INSTANTIATE_TEST_SUITE_P(Waits, CoreRoutineWaitSeconds,
                         ::testing::Values(SecondsCase{0.f, 0.02f, 1, 0}, SecondsCase{0.02f, 0.02f, 1, 0},
                                           SecondsCase{0.03f, 0.02f, 1, 1}, SecondsCase{0.1f, 0.02f, 1, 4},
                                           SecondsCase{1.f, 0.02f, 1, 49}, SecondsCase{0.5f, 1.f / 60, 1, 29},
                                           SecondsCase{2.f, 0.1f, 1, 19}, SecondsCase{0.1f, 0.02f, 0.5f, 9}));

// The first wait ends on frame 4 and the second counts five more steps from there, giving frame 9.
TEST_F(CoreRoutine, ConsecutiveWaitsCountFromTheFrameTheyBegin) {
  runner.StartRoutine(runner.SleepTwice(0.1f));
  Step(12);
  EXPECT_EQ(journal.Text(), "r:woke@4 r:woke@9");
}

TEST_F(CoreRoutine, WaitingForAnotherRoutineResumesOnlyAfterItEnded) {
  runner.StartRoutine(runner.AwaitTicks(3));
  Step(6);
  const auto& l = journal.lines;
  auto end = std::find(l.begin(), l.end(), "r:end@2");
  ASSERT_NE(end, l.end()) << journal.Text();
  auto after = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.starts_with("r:after@"); });
  ASSERT_NE(after, l.end()) << journal.Text();
  EXPECT_GT(after, end) << journal.Text();
  // Ticks(3) ends on frame 2. Whether the waiting routine resumes in that same frame or in the
  // next is left open; only the order of the two notes is fixed.
  EXPECT_TRUE(*after == "r:after@2" || *after == "r:after@3") << journal.Text();
}

// Instant ends inside StartRoutine, so its handle already stands for a finished routine and both
// notes are written before any frame runs.
TEST_F(CoreRoutine, WaitingForARoutineThatAlreadyEndedCarriesOnAtOnce) {
  runner.StartRoutine(runner.AwaitInstant());
  EXPECT_EQ(journal.Text(), "r:instant@0 r:after@0");
}

// The inner routine begins before the outer one reaches its own wait. After that both resume in
// each frame, the outer first: frame 0 gives outer-tick and tick, frame 1 gives outer-end, tick
// and end.
TEST_F(CoreRoutine, StartedRoutineRunsToItsFirstWaitInsideAnother) {
  runner.StartRoutine(runner.StartsAnother());
  EXPECT_EQ(journal.Text(), "r:outer@0 r:begin@0");
  Step(3);
  EXPECT_EQ(journal.Text(), "r:outer@0 r:begin@0 r:outer-tick@0 r:tick@0 r:outer-end@1 r:tick@1 r:end@1");
}

struct StopCase {
  const char* name;
  std::function<void(Scene&, Runner&)> stop;  // applied between frames 1 and 2
};

class CoreRoutineStops : public CoreRoutine, public ::testing::WithParamInterface<StopCase> {};

TEST_P(CoreRoutineStops, StoppedRoutineNeverResumesAndItsFrameIsDestroyed) {
  int frames = 0;
  runner.externalFrames = &frames;
  runner.StartRoutine(runner.Ticks(100));
  runner.StartRoutine(runner.Ticks(100));
  Step(2);
  // Cleared before the stop, not after it: some cases run a frame of their own while stopping, and
  // a resume in that frame has to show too.
  journal.Clear();
  GetParam().stop(scene, runner);
  EXPECT_EQ(frames, 2) << "both frames are destroyed as soon as they are stopped";
  EXPECT_EQ(scene.RoutineCount(), 0);
  Step(3);
  EXPECT_EQ(journal.Text(), "");
}

// Destroys its victim (a component or an object) during Update, before the routine pass.
struct DestroysInUpdate : Behaviour {
  Component* component = nullptr;
  SceneObject* object = nullptr;
  void Update() override {
    if (component) scene().Destroy(*component);
    if (object) scene().Destroy(*object);
    // Forgotten at once, so that the Update of a later frame does not reach for something already
    // destroyed.
    component = nullptr;
    object = nullptr;
  }
};

const StopCase kStopCases[] = {
    {"DeactivatingTheObject", [](Scene&, Runner& r) { r.object().SetActive(false); }},
    {"DeactivatingAParent",
     [](Scene& s, Runner& r) {
       auto& parent = s.CreateObject("parent");
       r.transform().SetParent(&parent.transform());
       parent.SetActive(false);
     }},
    {"StopAllRoutines", [](Scene&, Runner& r) { r.StopAllRoutines(); }},
    {"DestroyingTheComponent",
     [](Scene& s, Runner& r) {
       s.CreateObject("killer").AddComponent<DestroysInUpdate>().component = &r;
       s.Frame(kFrame);  // destroyed in Update: no resume in the routine pass of that frame
     }},
    {"DestroyingTheObject",
     [](Scene& s, Runner& r) {
       s.CreateObject("killer").AddComponent<DestroysInUpdate>().object = &r.object();
       s.Frame(kFrame);
     }},
    {"DestroyingAParent",
     [](Scene& s, Runner& r) {
       auto& parent = s.CreateObject("parent");
       r.transform().SetParent(&parent.transform());
       s.CreateObject("killer").AddComponent<DestroysInUpdate>().object = &parent;
       s.Frame(kFrame);
     }},
};

INSTANTIATE_TEST_SUITE_P(By, CoreRoutineStops, ::testing::ValuesIn(kStopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreRoutine, ReactivationDoesNotBringAStoppedRoutineBack) {
  runner.StartRoutine(runner.Ticks(100));
  runner.object().SetActive(false);
  runner.object().SetActive(true);
  journal.Clear();
  Step(3);
  EXPECT_EQ(journal.Text(), "");
  EXPECT_EQ(runner.framesDestroyed, 1);
}

TEST_F(CoreRoutine, StopRoutineStopsOnlyThatOne) {
  RoutineHandle first = runner.StartRoutine(runner.Ticks(100));
  RoutineHandle second = runner.StartRoutine(runner.Ticks(2));
  runner.StopRoutine(first);
  EXPECT_FALSE(scene.IsRoutineRunning(first));
  EXPECT_TRUE(scene.IsRoutineRunning(second));
  EXPECT_EQ(runner.framesDestroyed, 1);
  journal.Clear();
  Step(3);
  EXPECT_EQ(journal.Text(), "r:tick@0 r:tick@1 r:end@1");
  EXPECT_FALSE(scene.IsRoutineRunning(second));
}

TEST_F(CoreRoutine, StopAllRoutinesLeavesOtherBehavioursRunning) {
  auto& other = scene.CreateObject("o").AddComponent<Runner>();
  runner.StartRoutine(runner.Ticks(100));
  other.StartRoutine(other.Ticks(100));
  runner.StopAllRoutines();
  journal.Clear();
  Step(1);
  EXPECT_EQ(journal.Text(), "o:tick@0");
}

class CoreRoutineSelfStop : public CoreRoutine, public ::testing::WithParamInterface<bool> {};

TEST_P(CoreRoutineSelfStop, RoutineThatStopsItselfRunsOnlyToItsNextWait) {
  runner.selfHandle = runner.StartRoutine(runner.StopsItself(GetParam()));
  Step(1);
  EXPECT_EQ(journal.Text(), "r:stopping@0 r:until-it-waits@0");
  EXPECT_EQ(runner.framesDestroyed, 1) << "destroyed once it suspended";
  EXPECT_EQ(scene.RoutineCount(), 0);
  Step(3);
  EXPECT_EQ(journal.Text(), "r:stopping@0 r:until-it-waits@0");
}

INSTANTIATE_TEST_SUITE_P(Via, CoreRoutineSelfStop, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OwnHandle" : "StopAllRoutines"); });

TEST_F(CoreRoutine, InactiveObjectStartsNoRoutine) {
  runner.object().SetActive(false);
  RoutineHandle h = runner.StartRoutine(runner.Ticks(1));
  EXPECT_FALSE(h);
  EXPECT_EQ(scene.RoutineCount(), 0);
  runner.object().SetActive(true);
  Step(3);
  EXPECT_EQ(journal.Text(), "");
}

// Unlike deactivating the object, disabling the behaviour stops nothing: both ticks and the end
// arrive on time.
TEST_F(CoreRoutine, DisablingTheBehaviourLeavesItsRoutinesRunning) {
  runner.StartRoutine(runner.Ticks(2));
  runner.SetEnabled(false);
  Step(3);
  EXPECT_EQ(journal.Text(), "r:begin@0 r:tick@0 r:tick@1 r:end@1");
}

TEST_F(CoreRoutine, FailingRoutineIsLoggedAndEnds) {
  // The failure is expected, so it is kept out of the test's output; the log's lines are still
  // checked below.
  scene.log().echoToStderr = false;
  runner.StartRoutine(runner.Throws());
  Step(3);
  ASSERT_FALSE(scene.log().Lines().empty());
  EXPECT_NE(scene.log().Lines().back().find("boom"), std::string::npos);
  EXPECT_EQ(scene.RoutineCount(), 0);
}

}  // namespace core_routine_test
}  // namespace tl::test
