#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/io/FieldCodec.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/LoadContext.h"
#include "tests/engine/HeapCount.h"

namespace tl {
namespace animator_test {

constexpr float kDt = 0.01f;

// A soldier with two legs that swing while running and a rifle that recoils when fired.
class Soldier {
 public:
  explicit Soldier(float transitionTime = 0.f, bool runningAtFirst = false) {
    scene.log().echoToStderr = false;
    root = &scene.CreateObject("soldier");
    auto& hips = scene.CreateObject("Hips", &root->transform());
    legL = &scene.CreateObject("LegL", &hips.transform()).transform();
    legR = &scene.CreateObject("LegR", &hips.transform()).transform();
    rifle = &scene.CreateObject("Rifle", &root->transform()).transform();
    rifle->SetLocalPosition({0.3f, 1.2f, 0.5f});

    // Added inactive so that it wakes with every field in place, as a loaded scene does.
    root->SetActive(false);    animator = &root->AddComponent<Animator>();
    animator->transitionTime = transitionTime;
    animator->parameters = {{"isRunning", false, runningAtFirst}, {"shoot", true, false}, {"wave", true, false}};
    AnimatorState idle;
    idle.name = "Idle";
    AnimatorState run;
    run.name = "Run";
    run.parameter = "isRunning";
    run.swings = {{"Hips/LegL", {1, 0, 0}, 30.f, 1.f, 0.f}, {"Hips/LegR", {1, 0, 0}, 30.f, 1.f, 180.f}};
    AnimatorState shoot;
    shoot.name = "Shoot";
    shoot.parameter = "shoot";
    shoot.kicks = {{"Rifle", {0, 0, -0.2f}, {-10.f, 0, 0}, 0.3f}};
    animator->states = {idle, run, shoot};
    root->SetActive(true);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kDt);
  }
  int Errors() const {
    int n = 0;
    for (auto& line : const_cast<Scene&>(scene).log().Lines()) n += line.find("Animator") != std::string::npos;
    return n;
  }

  Scene scene;
  SceneObject* root = nullptr;
  Transform *legL = nullptr, *legR = nullptr, *rifle = nullptr;
  Animator* animator = nullptr;
};

// Angle of a leg's swing about x, signed: positive tips its forward axis down.
float SwingDegrees(const Transform& leg) {
  Vec3 f = leg.localRotation() * math::Forward;
  return std::atan2(-f.y, f.z) * math::Rad2Deg;
}

TEST(AnimatorParameters, ABoolChoosesItsStateAndSwitchesBack) {
  Soldier s;
  EXPECT_EQ(s.animator->CurrentState(), "Idle");
  const struct {
    bool running;
    const char* state;
  } steps[] = {{true, "Run"}, {true, "Run"}, {false, "Idle"}, {true, "Run"}};
  for (auto& step : steps) {
    s.animator->SetBool("isRunning", step.running);
    EXPECT_EQ(s.animator->GetBool("isRunning"), step.running);
    s.Frames(1);
    EXPECT_EQ(s.animator->CurrentState(), step.state);
  }
}

TEST(AnimatorParameters, TheAuthoredValueHoldsUntilTheGameSetsOne) {
  Soldier s(0.f, /*runningAtFirst=*/true);
  EXPECT_TRUE(s.animator->GetBool("isRunning"));
  EXPECT_EQ(s.animator->CurrentState(), "Run");
  s.Frames(3);
  EXPECT_EQ(s.animator->CurrentState(), "Run");
}

TEST(AnimatorParameters, ATriggerFiresItsStateOnceAndIsConsumed) {
  Soldier s;
  s.animator->SetTrigger("shoot");
  s.animator->SetTrigger("shoot");  // twice before a frame is still one shot
  EXPECT_TRUE(s.animator->IsTriggerSet("shoot"));
  s.Frames(1);
  EXPECT_EQ(s.animator->CurrentState(), "Shoot");
  EXPECT_FALSE(s.animator->IsTriggerSet("shoot"));
  s.Frames(10);
  EXPECT_EQ(s.animator->CurrentState(), "Shoot");
  s.Frames(25);  // past the kick's 0.3 s
  EXPECT_EQ(s.animator->CurrentState(), "Idle");
  s.Frames(50);
  EXPECT_EQ(s.animator->CurrentState(), "Idle");
}

TEST(AnimatorClips, ABoneTheGameMovesKeepsItsPoseAndKicksFromThere) {
  // The game aims the rifle (as the tank's controller pitches its gun); the animator's rest pose
  // must not snap it back, and a kick recoils from the aimed pose and returns to it.
  Soldier s;
  s.Frames(2);
  const Quat aimed = math::AngleAxis(12.f, math::Right);
  s.rifle->SetLocalRotation(aimed);
  s.rifle->SetLocalPosition({0.3f, 1.5f, 0.5f});
  s.Frames(3);
  EXPECT_LT(math::Angle(s.rifle->localRotation(), aimed), 1e-3f);
  EXPECT_NEAR(s.rifle->localPosition().y, 1.5f, 1e-5f);
  s.animator->SetTrigger("shoot");
  s.Frames(3);
  EXPECT_GT(math::Angle(s.rifle->localRotation(), aimed), 1.f) << "the kick shows";
  EXPECT_LT(s.rifle->localPosition().z, 0.5f);
  s.Frames(60);  // the kick is over
  EXPECT_EQ(s.animator->CurrentState(), "Idle");
  EXPECT_LT(math::Angle(s.rifle->localRotation(), aimed), 1e-2f);
  EXPECT_NEAR(s.rifle->localPosition().z, 0.5f, 1e-4f);
  EXPECT_NEAR(s.rifle->localPosition().y, 1.5f, 1e-4f);
}

TEST(AnimatorParameters, AOneShotReturnsToWhateverTheBoolsChoose) {
  Soldier s;
  s.animator->SetBool("isRunning", true);
  s.Frames(1);
  s.animator->SetTrigger("shoot");
  s.Frames(1);
  EXPECT_EQ(s.animator->CurrentState(), "Shoot");
  s.Frames(35);
  EXPECT_EQ(s.animator->CurrentState(), "Run");
}

TEST(AnimatorParameters, ResetAndConsumeClearATriggerBeforeItFires) {
  Soldier s;
  s.animator->SetTrigger("shoot");
  s.animator->ResetTrigger("shoot");
  s.Frames(1);
  EXPECT_EQ(s.animator->CurrentState(), "Idle");

  // No state listens to "wave": it stays set until someone consumes it, and only once.
  s.animator->SetTrigger("wave");
  s.Frames(5);
  EXPECT_TRUE(s.animator->IsTriggerSet("wave"));
  EXPECT_TRUE(s.animator->ConsumeTrigger("wave"));
  EXPECT_FALSE(s.animator->ConsumeTrigger("wave"));
}

TEST(AnimatorParameters, MisusedNamesAreReportedOnceAndChangeNothing) {
  Soldier s;
  s.animator->SetBool("isRuning", true);  // a typo, every frame
  s.animator->SetBool("isRuning", true);
  s.animator->SetTrigger("isRunning");    // a bool used as a trigger
  s.animator->SetBool("shoot", true);     // a trigger used as a bool
  s.Frames(1);
  EXPECT_EQ(s.Errors(), 1);
  EXPECT_EQ(s.animator->CurrentState(), "Idle");
  EXPECT_FALSE(s.animator->GetBool("isRuning"));
  EXPECT_FALSE(s.animator->IsTriggerSet("shoot"));
}

TEST(AnimatorClips, ASwingTurnsTheLegsInOppositeDirectionsAndRestsOnIdle) {
  Soldier s;
  s.animator->SetBool("isRunning", true);
  s.Frames(25);  // a quarter of a 1 Hz stride: the swing's peak
  EXPECT_NEAR(SwingDegrees(*s.legL), 30.f, 1.f);
  EXPECT_NEAR(SwingDegrees(*s.legR), -30.f, 1.f);
  s.Frames(25);  // half a stride: back through the middle
  EXPECT_NEAR(SwingDegrees(*s.legL), 0.f, 1.f);

  s.Frames(25);
  s.animator->SetBool("isRunning", false);
  s.Frames(1);
  EXPECT_LT(math::Angle(s.legL->localRotation(), math::Identity), 0.01f);
  EXPECT_LT(math::Angle(s.legR->localRotation(), math::Identity), 0.01f);
}

// A swing turns its bone exactly as the plain rule does, whatever the axis it is given: the rest
// pose times the angle-axis turn about the normalised axis, with an axis too short to turn about
// leaving the bone at rest; an axis the game changes while the clip plays is followed at once.
TEST(AnimatorClips, ASwingTurnsAboutItsAxisExactlyAsThePlainRule) {
  const Vec3 axes[] = {{1, 0, 0}, {0, 2, 0}, {0.3f, -0.4f, 0.87f}, {1e-7f, 0, 0}, {0, 0, 0}, {-5, 1e-3f, 2}};
  Soldier s;
  s.animator->SetBool("isRunning", true);
  BoneSwing& swing = s.animator->states[1].swings[0];
  for (const Vec3& axis : axes) {
    swing.axis = axis;
    for (int frame = 0; frame < 7; ++frame) {
      s.Frames(1);
      ASSERT_EQ(s.animator->CurrentState(), "Run");
      Quat want = math::Identity;
      if (!(glm::length(axis) < 1e-6f)) {
        float angle = swing.degrees * std::sin(2.f * math::Pi * swing.frequency * s.animator->stateTime() +
                                               swing.phase * math::Deg2Rad);
        want = glm::normalize(math::Identity * math::AngleAxis(angle, glm::normalize(axis)));
      }
      const Quat got = s.legL->localRotation();
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(got[i], want[i]) << "axis " << axis.x << " " << axis.y << " " << axis.z << " frame " << frame;
    }
  }
}

TEST(AnimatorClips, ASwitchEasesInOverTheTransitionTime) {
  Soldier s(/*transitionTime=*/0.2f);
  s.animator->SetBool("isRunning", true);
  s.Frames(10);
  float blended = SwingDegrees(*s.legL);
  float unblended = 30.f * std::sin(2 * math::Pi * 0.1f);
  EXPECT_GT(blended, 1.f);
  EXPECT_LT(blended, unblended - 5.f);
  s.Frames(15);  // past the transition: the full swing
  EXPECT_NEAR(SwingDegrees(*s.legL), 30.f, 1.f);
}

TEST(AnimatorClips, AKickRecoilsTheRifleAndBringsItHome) {
  Soldier s;
  const Vec3 rest = s.rifle->localPosition();
  s.animator->SetTrigger("shoot");
  s.Frames(3);  // the snap back is over in the first tenth
  EXPECT_LT(s.rifle->localPosition().z, rest.z - 0.15f);
  EXPECT_GT(math::Angle(s.rifle->localRotation(), math::Identity), 5.f);
  s.Frames(30);
  EXPECT_NEAR(s.rifle->localPosition().z, rest.z, 1e-4f);
  EXPECT_LT(math::Angle(s.rifle->localRotation(), math::Identity), 0.01f);
}

TEST(AnimatorClips, ADisabledAnimatorLeavesTheBonesToOthers) {
  Soldier s;
  s.animator->SetBool("isRunning", true);
  s.Frames(10);
  s.animator->SetEnabled(false);  // a ragdoll takes over
  s.legL->SetLocalEulerAngles({70, 0, 0});
  Quat held = s.legL->localRotation();
  s.Frames(10);
  EXPECT_LT(math::Angle(s.legL->localRotation(), held), 1e-3f);
}

TEST(AnimatorClips, ASpawnedCopyAnimatesItsOwnBones) {
  Soldier s;
  SceneObject& copy = s.scene.Spawn(*s.root, Vec3{5, 0, 0}, math::Identity);
  Animator& other = *copy.GetComponent<Animator>();
  other.SetBool("isRunning", true);
  s.Frames(25);
  EXPECT_EQ(other.CurrentState(), "Run");
  EXPECT_EQ(s.animator->CurrentState(), "Idle");
  EXPECT_NEAR(SwingDegrees(*copy.transform().Find("Hips/LegL")), 30.f, 1.f);
  EXPECT_NEAR(SwingDegrees(*s.legL), 0.f, 1e-3f);
}

// A copy made ahead of its spawn (the scene's pool) has its room made before it wakes; it must then
// animate exactly as a copy made at the spawn, down to the last bit of every bone, and build itself
// without allocating. Each case drives a fresh copy in one scene and a prepared copy in another
// through the same script of parameters.
struct PreparedCase {
  const char* name;
  bool templateGrowsAfterPreparing;  // the copy's room is then too small, and must still work
};

class AnimatorPrepared : public ::testing::TestWithParam<PreparedCase> {};

void GiveCoverState(Animator& animator) {
  // A name too long to sit inside the string itself: its room has to be made.
  animator.parameters.push_back({"isTakingCoverBehindTheWall", false, false});
  AnimatorState cover;
  cover.name = "TakingCoverBehindTheWall";
  cover.parameter = "isTakingCoverBehindTheWall";
  cover.swings = {{"Hips", {0, 0, 1}, 15.f, 0.f, 90.f}, {"Hips/LegL", {1, 0, 0}, 50.f, 2.f, 0.f}};
  cover.kicks = {{"Rifle", {0, 0.1f, 0}, {0, 20.f, 0}, 0.5f}};
  animator.states.push_back(cover);
}

struct ScriptStep {
  int frame;
  const char* parameter;
  enum { SetTrue, SetFalse, Trigger } action;
};
constexpr ScriptStep kScript[] = {{0, "isRunning", ScriptStep::SetTrue},
                                  {12, "shoot", ScriptStep::Trigger},
                                  {20, "isRunning", ScriptStep::SetFalse},
                                  {20, "isTakingCoverBehindTheWall", ScriptStep::SetTrue},
                                  {31, "shoot", ScriptStep::Trigger},
                                  {33, "shoot", ScriptStep::Trigger}};
constexpr int kScriptFrames = 80;

TEST_P(AnimatorPrepared, AnimatesExactlyAsAFreshCopy) {
  const PreparedCase& k = GetParam();
  Soldier freshScene(0.1f), preparedScene(0.1f);
  for (Soldier* s : {&freshScene, &preparedScene}) {
    GiveCoverState(*s->animator);
    s->Frames(2);
  }
  ASSERT_TRUE(preparedScene.scene.PrepareCopies(*preparedScene.root, 1));
  if (k.templateGrowsAfterPreparing) {
    for (Soldier* s : {&freshScene, &preparedScene}) {
      Animator& a = *s->animator;
      a.parameters.push_back({"isWavingTheFlagOfSurrender", false, false});
      AnimatorState wave;
      wave.name = "WavingTheFlagOfSurrender";
      wave.parameter = "isWavingTheFlagOfSurrender";
      wave.swings = {{"Rifle", {0, 1, 0}, 40.f, 3.f, 0.f}};
      a.states.push_back(wave);
    }
  }
  SceneObject& fresh = freshScene.scene.Spawn(*freshScene.root, Vec3{5, 0, 0}, math::Identity);
  SceneObject& prepared = preparedScene.scene.Spawn(*preparedScene.root, Vec3{5, 0, 0}, math::Identity);
  ASSERT_EQ(freshScene.scene.spawnCounts().prepared, 0);
  ASSERT_EQ(preparedScene.scene.spawnCounts().prepared, 1) << "the spawn took the copy made ahead";
  Animator& freshAnimator = *fresh.GetComponent<Animator>();
  Animator& preparedAnimator = *prepared.GetComponent<Animator>();

  const char* bones[] = {"", "Hips", "Hips/LegL", "Hips/LegR", "Rifle"};
  auto play = [](Animator& a, Soldier& s, int frame) {
    for (const ScriptStep& step : kScript) {
      if (step.frame != frame) continue;
      if (step.action == ScriptStep::Trigger) a.SetTrigger(step.parameter);
      else a.SetBool(step.parameter, step.action == ScriptStep::SetTrue);
    }
    s.Frames(1);
  };
  for (int frame = 0; frame < kScriptFrames; ++frame) {
    play(freshAnimator, freshScene, frame);
    long long before = test::HeapAllocations();
    play(preparedAnimator, preparedScene, frame);  // its first use builds it
    if (frame == 0 && !k.templateGrowsAfterPreparing && test::HeapCounted()) {
      EXPECT_EQ(test::HeapAllocations() - before, 0) << "the prepared copy builds itself in the room made for it";
    }
    ASSERT_EQ(preparedAnimator.CurrentState(), freshAnimator.CurrentState()) << "frame " << frame;
    ASSERT_EQ(preparedAnimator.stateTime(), freshAnimator.stateTime()) << "frame " << frame;
    for (const char* path : bones) {
      const Transform* a = *path ? fresh.transform().Find(path) : &fresh.transform();
      const Transform* b = *path ? prepared.transform().Find(path) : &prepared.transform();
      ASSERT_TRUE(a && b) << path;
      for (int i = 0; i < 3; ++i)
        ASSERT_EQ(b->localPosition()[i], a->localPosition()[i]) << path << " frame " << frame;
      for (int i = 0; i < 4; ++i)
        ASSERT_EQ(b->localRotation()[i], a->localRotation()[i]) << path << " frame " << frame;
    }
  }
  EXPECT_EQ(preparedScene.Errors(), freshScene.Errors());
  EXPECT_EQ(freshAnimator.CurrentState(), "TakingCoverBehindTheWall") << "the script reached every state";
}

void PrintTo(const PreparedCase& k, std::ostream* os) { *os << k.name; }

INSTANTIATE_TEST_SUITE_P(Cases, AnimatorPrepared,
                         ::testing::Values(PreparedCase{"AsPrepared", false},
                                           PreparedCase{"TemplateGrewSince", true}),
                         [](const ::testing::TestParamInfo<PreparedCase>& info) { return std::string(info.param.name); });

// Made in code on an active object: its fields are set after it woke, before its first frame.
TEST(AnimatorClips, AStateNamingAMissingChildIsReportedAndTheRestStillPlays) {
  Soldier s;
  auto& broken = s.scene.CreateObject("crewman").AddComponent<Animator>();
  broken.parameters = {{"isPushing", false, true}};
  AnimatorState push;
  push.name = "Push";
  push.parameter = "isPushing";
  push.swings = {{"Arm", {1, 0, 0}, 20.f, 1.f, 90.f}, {"", {0, 1, 0}, 10.f, 0.f, 90.f}};
  broken.states = {push};
  s.Frames(5);
  EXPECT_EQ(s.Errors(), 1);
  EXPECT_EQ(broken.CurrentState(), "Push");
  EXPECT_NEAR(math::Angle(broken.transform().localRotation(), math::Identity), 10.f, 0.1f);
}

struct NoReferences : LoadContext {
  SceneObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
};

// Scene files name the fields; a misspelt field name here would make every authored animator inert.
TEST(AnimatorAuthoring, AnAnimatorReadsFromSceneData) {
  RegisterAnimationTypes();
  const TypeInfo* type = TypeRegistry::Global().Find("Animator");
  ASSERT_NE(type, nullptr);
  Scene scene;
  auto& crew = scene.CreateObject("crewman");
  scene.CreateObject("Arm", &crew.transform());
  crew.SetActive(false);
  Component* c = type->addTo(crew);
  auto json = nlohmann::json::parse(R"({
    "transitionTime": 0,
    "parameters": [{"name": "isPushing", "value": true}, {"name": "recoil", "trigger": true}],
    "states": [
      {"name": "Stand"},
      {"name": "Push", "parameter": "isPushing", "value": true,
       "swings": [{"bone": "Arm", "axis": [1, 0, 0], "degrees": 25, "frequency": 0, "phase": 90}]},
      {"name": "Kick", "parameter": "recoil", "duration": 0.5,
       "kicks": [{"bone": "Arm", "offset": [0, 0, -1], "degrees": [0, 0, 0], "duration": 0.2}]}
    ]})");
  NoReferences refs;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const FieldInfo* f = type->Field(it.key());
    ASSERT_NE(f, nullptr) << it.key();
    ReadField(*f, c, it.value(), refs);
  }
  crew.SetActive(true);
  scene.Frame(kDt);
  auto& animator = *crew.GetComponent<Animator>();
  EXPECT_EQ(animator.CurrentState(), "Push");
  EXPECT_NEAR(math::Angle(crew.transform().Find("Arm")->localRotation(), math::Identity), 25.f, 0.1f);
  animator.SetTrigger("recoil");
  for (int i = 0; i < 40; ++i) scene.Frame(kDt);
  EXPECT_EQ(animator.CurrentState(), "Kick");  // held for the state's own 0.5 s, not the kick's 0.2
  for (int i = 0; i < 15; ++i) scene.Frame(kDt);
  EXPECT_EQ(animator.CurrentState(), "Push");
}

}  // namespace animator_test
}  // namespace tl
