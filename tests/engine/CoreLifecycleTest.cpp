// The lifecycle every behaviour relies on: when Awake, OnEnable, Start, Update, OnDisable and
// OnDestroy arrive, and what activation and enabling change about it.
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_lifecycle_test {

// One frame of this length is also one physics step, but FixedUpdate stays out of these journals
// because everyHook is left off.
constexpr float kFrame = 0.02f;

void Step(Scene& s, int frames = 1) {
  for (int i = 0; i < frames; ++i) s.Frame(kFrame);
}

// Adds a recorded component to a new object "late" during its first Update.
struct AddsOnFirstUpdate : Behaviour {
  bool done = false;
  void Update() override {
    if (done) return;
    // Set before the object is made, so that the addition happens once however many updates
    // follow.
    done = true;
    // The adder is no Recorder itself, so the journal shows only what happens to "late".
    scene().CreateObject("late").AddComponent<Recorder>();
  }
};

struct LifecycleCase {
  const char* name;
  // Gets a new scene whose journal is already in place, so even hooks that run inside AddComponent
  // are recorded; the journal is passed for scripts that add marks of their own.
  std::function<void(Scene&, Journal&)> script;
  const char* expected;  // the journal, "|" marking the start of each frame
};

class CoreLifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(CoreLifecycle, HooksArriveInTheDocumentedOrder) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  GetParam().script(scene, journal);
  EXPECT_EQ(journal.Text(), GetParam().expected);
}

// The place of a hook relative to "|" tells when it ran: before the first mark means during the
// script's own calls. Hooks from a SetActive or SetEnabled between two frames stand at the end of
// the earlier frame's entries, as a.OnDisable does after a.Update.
const LifecycleCase kLifecycleCases[] = {
    {"ActiveObjectWakesAtOnceAndStartsOnItsFirstFrame",
     [](Scene& s, Journal&) {
       s.CreateObject("a").AddComponent<Recorder>();
       Step(s, 3);
     },
     "a.Awake a.OnEnable | a.Start a.Update | a.Update | a.Update"},
    {"EveryNewComponentStartsBeforeAnyUpdateOfTheFrame",
     [](Scene& s, Journal&) {
       s.CreateObject("a").AddComponent<Recorder>();
       s.CreateObject("b").AddComponent<Recorder>();
       Step(s);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update b.Update"},
    {"InactiveObjectGetsNothingNotEvenAwake",
     [](Scene& s, Journal&) {
       auto& a = s.CreateObject("a");
       // Has to come before AddComponent, which on an active object would run Awake and OnEnable
       // at once.
       a.SetActive(false);
       a.AddComponent<Recorder>();
       Step(s, 3);
     },
     "| | |"},
    {"ChildOfInactiveParentGetsNothing",
     [](Scene& s, Journal&) {
       auto& p = s.CreateObject("p");
       p.SetActive(false);
       // The child's own switch is still on; the inactive parent alone keeps it asleep.
       s.CreateObject("c", &p.transform()).AddComponent<Recorder>();
       Step(s, 2);
     },
     "| |"},
    {"AwakeWaitsUntilTheObjectIsActivated",
     [](Scene& s, Journal&) {
       auto& a = s.CreateObject("a");
       a.SetActive(false);
       a.AddComponent<Recorder>();
       Step(s);
       // Awake and OnEnable run inside this call, before the next frame mark, while Start waits
       // for that frame.
       a.SetActive(true);
       Step(s);
     },
     "| a.Awake a.OnEnable | a.Start a.Update"},
    {"ActivatingAParentWakesTheSubtreeParentsFirst",
     [](Scene& s, Journal&) {
       auto& p = s.CreateObject("p");
       p.SetActive(false);
       p.AddComponent<Recorder>();
       s.CreateObject("c", &p.transform()).AddComponent<Recorder>();
       Step(s);
       p.SetActive(true);
       Step(s);
     },
     "| p.Awake p.OnEnable c.Awake c.OnEnable | p.Start c.Start p.Update c.Update"},
    {"DeactivatingAParentDisablesTheSubtreeAndStopsItsUpdates",
     [](Scene& s, Journal&) {
       auto& p = s.CreateObject("p");
       p.AddComponent<Recorder>();
       s.CreateObject("c", &p.transform()).AddComponent<Recorder>();
       Step(s);
       p.SetActive(false);
       Step(s, 2);
     },
     "p.Awake p.OnEnable c.Awake c.OnEnable | p.Start c.Start p.Update c.Update p.OnDisable c.OnDisable | |"},
    {"ReactivationEnablesAgainButNeitherWakesNorStartsAgain",
     [](Scene& s, Journal&) {
       auto& a = s.CreateObject("a");
       a.AddComponent<Recorder>();
       Step(s);
       a.SetActive(false);
       Step(s);
       // OnEnable comes again, but the following frame has only a.Update: Awake and Start happen
       // once in a component's life.
       a.SetActive(true);
       Step(s);
     },
     "a.Awake a.OnEnable | a.Start a.Update a.OnDisable | a.OnEnable | a.Update"},
    {"ChildKeptInactiveStaysAsleepWhenItsParentComesBack",
     [](Scene& s, Journal&) {
       auto& p = s.CreateObject("p");
       p.AddComponent<Recorder>();
       auto& c = s.CreateObject("c", &p.transform());
       // This is the child's own switch, which the parent going off and on leaves alone, so c
       // never appears in the journal.
       c.SetActive(false);
       c.AddComponent<Recorder>();
       p.SetActive(false);
       // No frame lies between the two calls, yet both hooks are recorded: they run at once and do
       // not cancel out. Start has not run yet and still comes just once.
       p.SetActive(true);
       Step(s);
     },
     "p.Awake p.OnEnable p.OnDisable p.OnEnable | p.Start p.Update"},
    {"DisabledComponentWakesButIsNeitherEnabledStartedNorUpdated",
     [](Scene& s, Journal&) {
       auto& a = s.CreateObject("a");
       a.SetActive(false);
       // Disabled while still asleep, so no OnEnable comes with the Awake. Being disabled holds
       // back OnEnable, Start and Update, but not Awake.
       a.AddComponent<Recorder>().SetEnabled(false);
       a.SetActive(true);
       Step(s, 2);
     },
     "a.Awake | |"},
    {"EnablingLaterStartsItOnTheNextFrame",
     [](Scene& s, Journal&) {
       auto& a = s.CreateObject("a");
       a.SetActive(false);
       auto& r = a.AddComponent<Recorder>();
       r.SetEnabled(false);
       a.SetActive(true);
       Step(s);
       // OnEnable runs within this call; the Start that was held back comes in the next frame,
       // ahead of the first Update.
       r.SetEnabled(true);
       Step(s);
     },
     "a.Awake | a.OnEnable | a.Start a.Update"},
    {"DisablingAComponentStopsItsUpdates",
     [](Scene& s, Journal&) {
       auto& r = s.CreateObject("a").AddComponent<Recorder>();
       Step(s);
       r.SetEnabled(false);
       Step(s);
     },
     "a.Awake a.OnEnable | a.Start a.Update a.OnDisable |"},
    {"ComponentAddedDuringUpdateIsUpdatedFromTheNextFrame",
     [](Scene& s, Journal&) {
       s.CreateObject("adder").AddComponent<AddsOnFirstUpdate>();
       // The first frame makes the object during its update stage. The component wakes at once,
       // but Start and Update wait for the second frame.
       Step(s, 2);
     },
     "| late.Awake late.OnEnable | late.Start late.Update"},
    {"HeldSceneWakesWithEveryAwakeBeforeAnyOnEnable",
     [](Scene& s, Journal& j) {
       // From here until WakeAll, AddComponent runs no hooks, not even on active objects.
       s.HoldLifecycle();
       auto& a = s.CreateObject("a");
       a.AddComponent<Recorder>();
       s.CreateObject("b", &a.transform()).AddComponent<Recorder>();
       s.CreateObject("c").AddComponent<Recorder>();
       auto& sleeping = s.CreateObject("d");
       sleeping.SetActive(false);
       sleeping.AddComponent<Recorder>();
       // A mark between building and waking: any hook that slipped through the hold would stand to
       // the left of it.
       j.Add("wake");
       // Goes through the scene twice in effect, all Awakes and then all OnEnables, so an OnEnable
       // can rely on every awake object. "d" is inactive and is passed over.
       s.WakeAll();
       Step(s);
     },
     "wake a.Awake b.Awake c.Awake a.OnEnable b.OnEnable c.OnEnable | a.Start b.Start c.Start a.Update b.Update "
     "c.Update"},
};

INSTANTIATE_TEST_SUITE_P(Rules, CoreLifecycle, ::testing::ValuesIn(kLifecycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Notes in Awake whether an object created after it already exists.
struct LooksForLater : Behaviour {
  bool foundLater = false;
  void Awake() override { foundLater = scene().Find("later") != nullptr; }
};

TEST(CoreLoading, EachAwakeOfAHeldSceneSeesEveryObject) {
  Scene held;
  held.HoldLifecycle();
  auto& first = held.CreateObject("first").AddComponent<LooksForLater>();
  held.CreateObject("later");
  // Awake runs only now, with "later" already made, so the lookup by name finds it although
  // "first" was created earlier.
  held.WakeAll();
  EXPECT_TRUE(first.foundLater);

  // Without the hold the same component wakes inside AddComponent, before "later" exists.
  Scene live;
  auto& eager = live.CreateObject("first").AddComponent<LooksForLater>();
  live.CreateObject("later");
  EXPECT_FALSE(eager.foundLater);
}

// Notes, when closing, whether the scene's services were still there to unregister from.
struct Unregisters : Behaviour {
  // Points to a string outside the scene, as the component no longer exists when the test reads
  // it.
  std::string* notes = nullptr;
  Ref<Behaviour> peer;            // what a report sent from OnDisable would reach
  bool* peerReachable = nullptr;  // whether it could
  void OnDisable() override {
    *notes += scene().Get<Journal>() ? "disable+service " : "disable-service ";
    // Writes only if the reference still leads to a peer, so the test starts the flag at true: a
    // false at the end proves that the peer was reached and found inactive.
    if (peer && peerReachable) *peerReachable = peer->isActiveAndEnabled();
  }
  void OnDestroy() override { *notes += scene().Get<Journal>() ? "destroy+service " : "destroy-service "; }
};

struct RunsForever : Behaviour {
  int* framesDestroyed = nullptr;
  Routine Loop() {
    // A local of the coroutine lives in its frame. The loop never ends, so the guard's destructor
    // can run only when the suspended frame itself is destroyed.
    FrameGuard guard(framesDestroyed);
    for (;;) co_await NextFrame{};
  }
};

TEST(CoreLifecycleClose, ClosingASceneDisablesAndDestroysWhileServicesStillRun) {
  // Declared outside the block below because the components write to these while the scene is
  // being destroyed at its end.
  std::string awake, asleep;
  int framesDestroyed = 0;
  bool peerReachable = true;
  {
    auto scene = std::make_unique<Scene>();
    AddJournal(*scene);
    auto& first = scene->CreateObject("awake").AddComponent<Unregisters>();
    first.notes = &awake;
    auto& inactive = scene->CreateObject("asleep");
    // Switched off before the component is added, so that it never wakes and has nothing to undo
    // on closing.
    inactive.SetActive(false);
    inactive.AddComponent<Unregisters>().notes = &asleep;
    auto& runner = scene->CreateObject("runner").AddComponent<RunsForever>();
    runner.framesDestroyed = &framesDestroyed;
    runner.StartRoutine(runner.Loop());
    first.peer = &runner;
    first.peerReachable = &peerReachable;
    scene->Frame(kFrame);
    // Shows that the routine is still suspended before the scene closes, so the count of 1 further
    // down comes from the closing alone.
    EXPECT_EQ(framesDestroyed, 0);
  }
  EXPECT_FALSE(peerReachable) << "while closing, nothing is active any more, as with Destroy";
  EXPECT_EQ(awake, "disable+service destroy+service ");
  EXPECT_EQ(asleep, "") << "a component that never woke gets no OnDisable or OnDestroy";
  EXPECT_EQ(framesDestroyed, 1) << "the running routine's frame is destroyed with the scene";
}

}  // namespace core_lifecycle_test
}  // namespace tl::test
