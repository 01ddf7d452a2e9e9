// The frame: the fixed order of its stages, the physics steps taken from the accumulator, and the
// clock that behaviours read in each stage.
#include <gtest/gtest.h>

#include "engine/core/TypeBuilder.h"
#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_frame_test {

// Writes each service stage it is called in into the journal; counts physics steps.
struct StageService : SceneService {
  int steps = 0;
  std::vector<float> stepArguments;
  // The scene clock as read during a step, kept apart from the dt argument so that a test can
  // check that both give the step length.
  std::vector<float> deltaTimeInSteps;
  // Get<Journal>() is dereferenced without a check here and in the other hooks, so a scene with
  // this service needs AddJournal before its first frame.
  void PhysicsStep(Scene& s, float dt) override {
    ++steps;
    stepArguments.push_back(dt);
    deltaTimeInSteps.push_back(s.time.deltaTime());
    s.Get<Journal>()->Add("service.PhysicsStep");
  }
  void Render(Scene& s) override { s.Get<Journal>()->Add("service.Render"); }
  void Gui(Scene& s) override { s.Get<Journal>()->Add("service.Gui"); }
  void EndFrame(Scene& s) override { s.Get<Journal>()->Add("service.EndFrame"); }
};

// Every hook, plus a deferred call each frame and a routine that resumes each frame.
struct StageWatcher : Recorder {
  void Call() { Note("Call"); }
  // The zero delay makes the call due in the calls stage of the same frame, so w.Call follows
  // stage:update in each expected journal.
  void Update() override {
    Recorder::Update();
    Invoke("Call", 0.f);
  }
  // The await comes before the note, so each resume writes one line and suspends again. Without
  // the await the loop would never give control back to the frame.
  Routine EveryFrame() {
    for (;;) {
      co_await NextFrame{};
      Note("Routine");
    }
  }
  // Invoke finds an operation by its name, so "Call" has to be listed here; an unlisted name only
  // logs an error and schedules nothing.
  static void Describe(TypeBuilder<StageWatcher>& t) { t.Op("Call", &StageWatcher::Call); }
};

TEST(CoreFrameOrder, StagesRunInTheDocumentedOrder) {
  RegisterType<StageWatcher>("CoreFrameStageWatcher");
  Scene scene;
  Journal& journal = AddJournal(scene);
  // Without this flag Recorder leaves FixedUpdate, LateUpdate and OnGUI out of the journal, and
  // the test could not place them among the stages.
  journal.everyHook = true;
  scene.AddService(std::make_unique<StageService>());
  // The probe reports a stage once its work is done, so in the expected text a "stage:" entry
  // closes the entries before it rather than opening those after it.
  scene.stageProbe = [](Scene& s, const char* stage) { s.Get<Journal>()->Add(std::string("stage:") + stage); };
  auto& w = scene.CreateObject("w").AddComponent<StageWatcher>();
  w.StartRoutine(w.EveryFrame());
  // Drops the Awake and OnEnable that ran inside AddComponent, so that the text starts with the
  // frame mark.
  journal.Clear();

  scene.Frame(0.02f);
  // A new component starts in the update stage; its first FixedUpdate comes in the next frame.
  EXPECT_EQ(journal.Text(),
            "| stage:input service.PhysicsStep stage:physics w.Start w.Update stage:update w.Call stage:calls "
            "w.Routine stage:routines w.LateUpdate stage:late service.Render stage:render service.Gui w.OnGUI "
            "stage:gui service.EndFrame");
  journal.Clear();
  scene.Frame(0.02f);
  EXPECT_EQ(journal.Text(),
            "| stage:input w.FixedUpdate service.PhysicsStep stage:physics w.Update stage:update w.Call stage:calls "
            "w.Routine stage:routines w.LateUpdate stage:late service.Render stage:render service.Gui w.OnGUI "
            "stage:gui service.EndFrame");
  journal.Clear();
  scene.Frame(0.04f);  // two steps, each FixedUpdate then the services' step
  // The probe reports physics after each step, so stage:physics appears twice here, while the
  // stages after it still run once for the whole frame.
  EXPECT_EQ(journal.Text(),
            "| stage:input w.FixedUpdate service.PhysicsStep stage:physics w.FixedUpdate service.PhysicsStep "
            "stage:physics w.Update stage:update w.Call stage:calls w.Routine stage:routines w.LateUpdate "
            "stage:late service.Render stage:render service.Gui w.OnGUI stage:gui service.EndFrame");
}

struct ServiceOrder : SceneService {
  int order;
  const char* name;
  ServiceOrder(int o, const char* n) : order(o), name(n) {}
  int Order() const override { return order; }
  void Render(Scene& s) override { s.Get<Journal>()->Add(name); }
};
struct LateService : ServiceOrder {
  LateService() : ServiceOrder(10, "late") {}
};
struct EarlyService : ServiceOrder {
  EarlyService() : ServiceOrder(-10, "early") {}
};
struct PlainService : ServiceOrder {
  PlainService() : ServiceOrder(0, "plain") {}
};

// Added as 10, 0, -10 and expected as -10, 0, 10: neither the order of adding nor its exact
// reverse by chance of a stack would be a rule to rely on, only Order().
TEST(CoreFrameOrder, ServicesRunInAscendingOrderWhateverTheOrderAdded) {
  Scene scene;
  Journal& journal = AddJournal(scene);
  // The journal is itself a service and would otherwise put "|" in front of the three names.
  journal.frameMarks = false;
  scene.AddService(std::make_unique<LateService>());
  scene.AddService(std::make_unique<PlainService>());
  scene.AddService(std::make_unique<EarlyService>());
  scene.Frame(0.02f);
  EXPECT_EQ(journal.Text(), "early plain late");
  EXPECT_NE(scene.Get<EarlyService>(), nullptr);
}

struct StepCase {
  const char* name;
  std::vector<float> frames;
  // Limits the time one frame may bring in: a frame of 5 s under a limit of 0.1 s counts as 0.1 s,
  // which is 5 steps of 0.02 s.
  float maximumDeltaTime;
  // Limits the steps of one frame. Time left over at the cap is dropped, not owed: with a cap of
  // 3, a frame of 1 s gives 3 steps and the following 0.02 s gives 1, so 4 in all.
  int maxStepsPerFrame;
  float timeScale;
  int expectedSteps;
};

class CoreFrameSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(CoreFrameSteps, PhysicsStepsComeFromTheAccumulator) {
  const StepCase& c = GetParam();
  Scene scene;
  AddJournal(scene);
  auto& service = scene.AddService(std::make_unique<StageService>());
  scene.time.maximumDeltaTime = c.maximumDeltaTime;
  scene.time.maxStepsPerFrame = c.maxStepsPerFrame;
  scene.time.timeScale = c.timeScale;
  for (float dt : c.frames) scene.Frame(dt);
  EXPECT_EQ(service.steps, c.expectedSteps);
  // Exact equality is meant: the step length does not vary with the frame time, the clamp or the
  // time scale, which change only the number of steps.
  for (float arg : service.stepArguments) EXPECT_EQ(arg, 0.02f);
}

// Expected counts are the clamped, scaled time divided by 0.02 s. Six frames of 1/60 s make 0.1 s,
// so 5 steps; four of 0.05 s make 0.2 s, so 10. A 5 s stall clamped to 1/3 s would hold 16 whole
// steps, but the cap leaves 8. Ten frames of 0.02 s at half scale make 0.1 s, so 5.
const StepCase kStepCases[] = {
    {"SixtiethsAtFiftyHertz", std::vector<float>(6, 1.f / 60), 1.f / 3, 8, 1, 5},
    {"EqualRates", std::vector<float>(10, 0.02f), 1.f / 3, 8, 1, 10},
    {"TwentiethsCatchUp", std::vector<float>(4, 0.05f), 1.f / 3, 8, 1, 10},
    {"StallClampedToMaximumDeltaTime", {5.f}, 0.1f, 8, 1, 5},
    {"StallCappedByMaxStepsPerFrame", {5.f}, 1.f / 3, 8, 1, 8},
    {"NoCatchUpAfterACappedStall", {1.f, 0.02f}, 1.f, 3, 1, 4},
    {"HalfTimeScaleHalvesTheSteps", std::vector<float>(10, 0.02f), 1.f / 3, 8, 0.5f, 5},
    {"PausedTimeTakesNoSteps", std::vector<float>(10, 0.02f), 1.f / 3, 8, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Accumulator, CoreFrameSteps, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the clock in each stage it is called in.
struct ClockReader : Behaviour {
  std::vector<float> inFixedUpdate, inUpdate, inLateUpdate;
  void FixedUpdate() override { inFixedUpdate.push_back(scene().time.deltaTime()); }
  void Update() override { inUpdate.push_back(scene().time.deltaTime()); }
  void LateUpdate() override { inLateUpdate.push_back(scene().time.deltaTime()); }
};

TEST(CoreFrameTime, FrameTimeReadsAsTheStepTimeInsidePhysicsSteps) {
  Scene scene;
  AddJournal(scene);
  auto& service = scene.AddService(std::make_unique<StageService>());
  auto& reader = scene.CreateObject("reader").AddComponent<ClockReader>();
  for (int i = 0; i < 6; ++i) scene.Frame(1.f / 30);
  // The loops below pass on an empty list, so this makes sure that FixedUpdate ran at all. Six
  // frames give 0.2 s, enough for steps after the first frame, in which a new component gets no
  // FixedUpdate.
  ASSERT_FALSE(reader.inFixedUpdate.empty());
  for (float dt : reader.inFixedUpdate) EXPECT_EQ(dt, 0.02f);
  for (float dt : service.deltaTimeInSteps) EXPECT_EQ(dt, 0.02f);
  for (float dt : reader.inUpdate) EXPECT_FLOAT_EQ(dt, 1.f / 30);
  for (float dt : reader.inLateUpdate) EXPECT_FLOAT_EQ(dt, 1.f / 30);
  // The flag must be down again after the frame, or readers outside physics would see the step
  // time.
  EXPECT_FALSE(scene.time.inFixedStep);
}

struct ClockCase {
  const char* name;
  float raw;
  float timeScale;
  float deltaTime;
  // Clamped like deltaTime but not scaled: 5 s at half speed gives 1/3 s here and 1/6 s in
  // deltaTime.
  float unscaledDeltaTime;
};

class CoreFrameClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(CoreFrameClock, FrameTimeIsClampedAndScaled) {
  const ClockCase& c = GetParam();
  Scene scene;
  scene.time.timeScale = c.timeScale;
  // An ordinary frame first, so that the case is measured as a difference on a clock that is
  // already running.
  scene.Frame(0.02f);
  double before = scene.time.time, unscaledBefore = scene.time.unscaledTime;
  scene.Frame(c.raw);
  EXPECT_FLOAT_EQ(scene.time.deltaTime(), c.deltaTime);
  EXPECT_FLOAT_EQ(scene.time.unscaledDeltaTime, c.unscaledDeltaTime);
  EXPECT_NEAR(scene.time.time - before, c.deltaTime, 1e-6);
  EXPECT_NEAR(scene.time.unscaledTime - unscaledBefore, c.unscaledDeltaTime, 1e-6);
  // A frame counts even if its time is taken as zero, as with the raw value of -1.
  EXPECT_EQ(scene.time.frameCount, 2);
}

// The limit of 1/3 s is the scene's default, since the test sets only timeScale; changing that
// default changes the two cases with a 5 s frame.
INSTANTIATE_TEST_SUITE_P(Frames, CoreFrameClock,
                         ::testing::Values(ClockCase{"Plain", 0.02f, 1, 0.02f, 0.02f},
                                           ClockCase{"LongStallClamped", 5.f, 1, 1.f / 3, 1.f / 3},
                                           ClockCase{"HalfSpeed", 0.02f, 0.5f, 0.01f, 0.02f},
                                           ClockCase{"ClampedThenScaled", 5.f, 0.5f, 1.f / 6, 1.f / 3},
                                           ClockCase{"BackwardsClockIsNoTime", -1.f, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace core_frame_test
}  // namespace tl::test
