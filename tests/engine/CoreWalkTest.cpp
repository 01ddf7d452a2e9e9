// The walks visit only the components that are enabled on active objects, from lists the scene
// keeps as they change. These cases change those lists in the middle of a walk (enable, disable,
// destroy, activate, deactivate) and check that each component is called exactly as a walk of
// every component in the order they were added would call it. Then: a component's kind is
// found by its own type, by a base class and by an interface beside Component.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_walk_test {

constexpr float kFrame = 0.02f;

void Step(Scene& s, int frames = 1) {
  for (int i = 0; i < frames; ++i) s.Frame(kFrame);
}

// A recorder that runs `act(n)` in its n-th call (from 1) of the hook named by `actIn`, after
// noting the call.
struct Actor : Recorder {
  std::string actIn = "Update";
  std::function<void(int)> act;
  int starts = 0, updates = 0, lates = 0;
  void Start() override {
    Recorder::Start();
    Run("Start", ++starts);
  }
  void Update() override {
    Recorder::Update();
    Run("Update", ++updates);
  }
  void LateUpdate() override {
    Recorder::LateUpdate();
    Run("LateUpdate", ++lates);
  }
  void Run(const char* hook, int n) {
    if (act && actIn == hook) act(n);
  }
};

struct Pair {
  Actor* a;
  Recorder* b;
};

// a then b (or b then a), each on its own object.
Pair Make(Scene& s, bool actorFirst = true) {
  Pair p{};
  if (actorFirst) p.a = &s.CreateObject("a").AddComponent<Actor>();
  p.b = &s.CreateObject("b").AddComponent<Recorder>();
  if (!actorFirst) p.a = &s.CreateObject("a").AddComponent<Actor>();
  return p;
}

struct WalkCase {
  const char* name;
  std::function<void(Scene&, Journal&)> script;
  const char* expected;  // the journal, "|" marking the start of each frame
};

class CoreWalkChange : public ::testing::TestWithParam<WalkCase> {};

TEST_P(CoreWalkChange, EachComponentIsCalledAsAWalkOfEveryComponentWouldCallIt) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  GetParam().script(scene, journal);
  EXPECT_EQ(journal.Text(), GetParam().expected);
}

const WalkCase kWalkCases[] = {
    {"DisabledLaterInTheWalkIsNotCalled",
     [](Scene& s, Journal&) {
       Pair p = Make(s);
       p.a->act = [b = p.b](int n) { if (n == 1) b->SetEnabled(false); };
       Step(s, 2);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update b.OnDisable | a.Update"},
    {"ReenabledLaterInTheWalkIsCalledInTheSameWalk",
     [](Scene& s, Journal&) {
       Pair p = Make(s);
       p.a->act = [b = p.b](int n) { if (n == 2) b->SetEnabled(true); };
       Step(s);
       p.b->SetEnabled(false);
       Step(s, 2);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update b.Update b.OnDisable | a.Update b.OnEnable "
     "b.Update | a.Update b.Update"},
    {"ReenabledEarlierInTheWalkWaitsForTheNextWalk",
     [](Scene& s, Journal&) {
       Pair p = Make(s, false);
       p.a->act = [b = p.b](int n) { if (n == 2) b->SetEnabled(true); };
       Step(s);
       p.b->SetEnabled(false);
       Step(s, 2);
     },
     "b.Awake b.OnEnable a.Awake a.OnEnable | b.Start a.Start b.Update a.Update b.OnDisable | a.Update b.OnEnable "
     "| b.Update a.Update"},
    {"DisabledAndReenabledInOneWalkIsCalledOnce",
     [](Scene& s, Journal&) {
       Pair p = Make(s);
       p.a->act = [b = p.b](int) { b->SetEnabled(false); b->SetEnabled(true); };
       Step(s, 2);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update b.OnDisable b.OnEnable b.Update | a.Update "
     "b.OnDisable b.OnEnable b.Update"},
    {"DestroyedLaterInTheWalkIsNotCalledAndGoesAtTheEndOfTheFrame",
     [](Scene& s, Journal& j) {
       Pair p = Make(s);
       p.a->act = [b = p.b, &j](int n) { if (n == 1) { b->scene().Destroy(b->object()); j.Add("destroyed"); } };
       Step(s, 2);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update destroyed b.OnDisable b.OnDestroy | a.Update"},
    {"DestroyedComponentAloneLeavesItsObjectsOthersInTheWalk",
     [](Scene& s, Journal&) {
       auto& obj = s.CreateObject("a");
       Actor& a = obj.AddComponent<Actor>();
       Recorder& b = obj.AddComponent<Recorder>();
       Recorder& c = obj.AddComponent<Recorder>();
       a.act = [&b](int n) { if (n == 1) b.scene().Destroy(b); };
       (void)c;
       Step(s, 2);
     },
     "a.Awake a.OnEnable a.Awake a.OnEnable a.Awake a.OnEnable | a.Start a.Start a.Start a.Update a.Update "
     "a.OnDisable a.OnDestroy | a.Update a.Update"},
    {"DeactivatedAndReactivatedLaterObjectIsCalledAgainInTheSameWalk",
     [](Scene& s, Journal&) {
       Pair p = Make(s);
       p.a->act = [b = p.b](int n) { if (n <= 2) b->object().SetActive(n == 2); };
       Step(s, 3);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update b.OnDisable | a.Update b.OnEnable b.Update "
     "| a.Update b.Update"},
    {"ActivatedDuringUpdateWakesAtOnceAndStartsNextFrame",
     [](Scene& s, Journal&) {
       Actor& a = s.CreateObject("a").AddComponent<Actor>();
       auto& sleeping = s.CreateObject("b");
       sleeping.SetActive(false);
       sleeping.AddComponent<Recorder>();
       a.act = [&sleeping](int n) { if (n == 1) sleeping.SetActive(true); };
       Step(s, 2);
     },
     "a.Awake a.OnEnable | a.Start a.Update b.Awake b.OnEnable | b.Start a.Update b.Update"},
    {"EnabledDuringStartLaterInTheWalkStartsAndUpdatesThatFrame",
     [](Scene& s, Journal&) {
       Pair p = Make(s);
       p.b->SetEnabled(false);
       p.a->actIn = "Start";
       p.a->act = [b = p.b](int) { b->SetEnabled(true); };
       Step(s, 2);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable b.OnDisable | a.Start b.OnEnable b.Start a.Update b.Update | a.Update "
     "b.Update"},
    {"EnabledDuringStartEarlierInTheWalkStartsNextFrame",
     [](Scene& s, Journal&) {
       Pair p = Make(s, false);
       p.b->SetEnabled(false);
       p.a->actIn = "Start";
       p.a->act = [b = p.b](int) { b->SetEnabled(true); };
       Step(s, 2);
     },
     "b.Awake b.OnEnable a.Awake a.OnEnable b.OnDisable | a.Start b.OnEnable a.Update | b.Start b.Update a.Update"},
    {"DisabledInLateUpdateGetsNoLateUpdateNorGui",
     [](Scene& s, Journal& j) {
       j.everyHook = true;
       s.time.fixedDeltaTime = 1.f;  // no physics step in these frames
       Pair p = Make(s);
       p.a->actIn = "LateUpdate";
       p.a->act = [b = p.b](int n) { if (n == 1) b->SetEnabled(false); };
       Step(s, 2);
     },
     "a.Awake a.OnEnable b.Awake b.OnEnable | a.Start b.Start a.Update b.Update a.LateUpdate b.OnDisable a.OnGUI | "
     "a.Update a.LateUpdate a.OnGUI"},
};

INSTANTIATE_TEST_SUITE_P(Lists, CoreWalkChange, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Hooks that only a base class overrides still arrive; the walks find them through the type.
struct LateOnly : Behaviour {
  int lates = 0, guis = 0;
  void LateUpdate() override { ++lates; }
};
struct GuiOnTopOfLate : LateOnly {
  void OnGUI() override { ++guis; }
};
struct InheritsEverything : GuiOnTopOfLate {};

TEST(CoreWalkHooks, HooksOverriddenInABaseClassArriveInEveryDerivedType) {
  Scene scene;
  auto& derived = scene.CreateObject("d").AddComponent<InheritsEverything>();
  auto& base = scene.CreateObject("b").AddComponent<LateOnly>();
  Step(scene, 3);
  EXPECT_EQ(derived.lates, 3);
  EXPECT_EQ(derived.guis, 3);
  EXPECT_EQ(base.lates, 3);
  EXPECT_EQ(base.guis, 0);
}

struct Shape : Behaviour {};
struct Box : Shape {};
struct Ball final : Shape {};
struct Marker {
  virtual ~Marker() = default;
};
struct MarkedBall : Behaviour, Marker {};

TEST(CoreComponentKind, FoundByItsTypeABaseClassOrAnInterfaceAndNothingElse) {
  Scene scene;
  auto& boxes = scene.CreateObject("boxes");
  Box& box = boxes.AddComponent<Box>();
  Ball& ball = boxes.AddComponent<Ball>();
  auto& plain = scene.CreateObject("plain");
  Ball& lone = plain.AddComponent<Ball>();
  MarkedBall& marked = plain.AddComponent<MarkedBall>();
  for (int ask = 0; ask < 2; ++ask) {  // the second round reads remembered answers
    SCOPED_TRACE(ask);
    EXPECT_EQ(boxes.GetComponent<Shape>(), &box);
    EXPECT_EQ(boxes.GetComponent<Ball>(), &ball);
    EXPECT_EQ(boxes.GetComponent<Box>(), &box);
    EXPECT_EQ(plain.GetComponent<Box>(), nullptr);
    EXPECT_EQ(plain.GetComponent<Shape>(), &lone);
    EXPECT_EQ(plain.GetComponent<Marker>(), static_cast<Marker*>(&marked));
    EXPECT_EQ(boxes.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(plain.GetComponent<Transform>(), &plain.transform());
    std::vector<Shape*> shapes;
    scene.FindAll(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{&box, &ball, &lone}));
  }
  scene.Destroy(box);
  EXPECT_EQ(boxes.GetComponent<Shape>(), &ball);  // a destroyed one is not found, even before it goes
  EXPECT_EQ(boxes.GetComponent<Box>(), nullptr);
}

}  // namespace core_walk_test
}  // namespace tl::test
