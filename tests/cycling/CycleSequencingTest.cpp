// Cycle sequencing against real materials, a real light, effects, objects and a sound: the hold,
// blend and end of a step, repeat counts, the ramps, the index-based operations and the frames in
// which nothing is written.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "tests/cycling/CyclingScene.h"

namespace tl::test {
namespace cycle_sequencing_test {

using S = CyclingScene;

// Each test gets a fresh CyclingScene, so materials, light and clock carry nothing over. Tests
// that run the clock author their cycles first and call Wake afterwards; those of the index-based
// operations never wake the scene and call the controller directly.
class CycleSequencing : public ::testing::Test {
 protected:
  // Leaves the step's timing fields at their defaults for the test to override. Each step built
  // here drives the lamp through the same two property names, which is what lets one step's values
  // pair with the next one's and blend.
  CycleStepData Step(float glossiness, Color emission, float intensity, Color light) {
    CycleStepData st;
    st.shaderDataList.push_back(S::Record({s.lamp}, {S::FloatProp("_Glossiness", glossiness),
                                                     S::ColorProp("_EmissionColor", emission)}));
    st.lightIntensity = intensity;
    st.lightColor = light;
    return st;
  }
  // The steps are taken by value, so a test must finish setting up its own a and b before this
  // call; later changes to them do not reach the controller. The returned reference points into
  // the cycles vector, and a further call may invalidate it.
  CycleData& Cycle(int repeat, std::vector<CycleStepData> steps) {
    CycleData c;
    c.light = s.light;
    c.repeat = repeat;
    c.steps = std::move(steps);
    s.controller->cycles.push_back(std::move(c));
    return s.controller->cycles.back();
  }
  float gloss() const { return s.lamp->GetFloat("_Glossiness"); }

  CyclingScene s;
};

// A holds from 0 to 2 s and blends from 2 to 5 s, with a write each 0.5 s. Gloss runs from 0 to 6
// and intensity from 1 to 4, so t seconds into the blend they should be 6 * t / 3 and 1 + 3 * t /
// 3.
TEST_F(CycleSequencing, AStepHoldsThenBlendsEveryUpdateIntervalAndEndsAtTheNextStatesValues) {
  CycleStepData a = Step(0, {1, 0, 0, 1}, 1, {1, 1, 1, 1});
  a.time = 2;
  a.transitionTime = 3;
  a.transitionTimeStep = 0.5f;
  CycleStepData b = Step(6, {0, 0, 1, 1}, 4, {0, 0, 1, 1});
  b.time = 100;  // B holds long enough to be looked at
  Cycle(-1, {a, b});
  s.Wake();
  s.Frames(1);
  EXPECT_FLOAT_EQ(gloss(), 0) << "own values at once";
  EXPECT_FLOAT_EQ(s.light->intensity, 1);

  s.RunUntil(1.9);
  EXPECT_FLOAT_EQ(gloss(), 0) << "still holding";
  s.RunUntil(2.0);
  s.Frames(1);
  EXPECT_FLOAT_EQ(gloss(), 0) << "the blend starts at fraction 0";

  // Between updates nothing is written: a value put into the material stays until the next one.
  s.lamp->SetFloat("_Glossiness", -9);
  // Updates are due at 2.0 and 2.5 s, so at 2.4 s the planted -9 must still be there. By 2.52 s
  // the second update has replaced it with about 6 * 0.5 / 3 = 1.
  s.RunUntil(2.4);
  EXPECT_FLOAT_EQ(gloss(), -9);
  s.RunUntil(2.52);
  EXPECT_NEAR(gloss(), 6 * 0.5f / 3, 0.05f) << "the update half a second in";
  EXPECT_NEAR(s.light->intensity, 1 + 3 * 0.5f / 3, 0.01f);
  s.RunUntil(3.52);
  EXPECT_NEAR(gloss(), 6 * 1.5f / 3, 0.05f);
  // Red falls from 1 to 0 while gloss rises from 0 to 6, so gloss / 6 gives back the fraction in
  // use. The check shows that both properties were written from the same fraction, whatever its
  // exact value.
  EXPECT_EQ(s.lamp->GetColor("_EmissionColor").r, 1 - gloss() / 6);

  s.RunUntil(5.6);
  EXPECT_FLOAT_EQ(gloss(), 6) << "fraction 1 after 3 seconds of blending";
  EXPECT_FLOAT_EQ(s.light->intensity, 4) << "B's hold sets the light afresh";
  EXPECT_EQ(s.light->color, Color(0, 0, 1, 1));
}

TEST_F(CycleSequencing, NoTransitionTimeJumpsToTheNextValuesRightAfterTheHold) {
  CycleStepData a = Step(1, {1, 0, 0, 1}, 1, {1, 1, 1, 1});
  a.shaderDataList[0].materials.push_back(S::Slot(s.panel));  // A also drives the panel, B does not:
  a.time = 1;                                                   // the panel shows A's end alone
  CycleStepData b = Step(5, {0, 1, 0, 1}, 2, {1, 1, 1, 1});
  b.time = 100;
  SceneObject& shown = s.scene->CreateObject("ShownInA");
  shown.SetActive(false);
  a.gameObjects.push_back(&shown);
  Cycle(-1, {a, b});
  s.Wake();
  s.Frames(1);
  EXPECT_TRUE(shown.activeSelf());
  s.RunUntil(0.98);
  EXPECT_FLOAT_EQ(gloss(), 1);
  s.RunUntil(1.06);
  // B's record lists the lamp alone, which lies within A's lamp and panel, so the two records
  // still pair and A's last write puts B's 5 on the panel as well. The lamp could not show this,
  // since B's own hold writes 5 to it too.
  EXPECT_FLOAT_EQ(s.panel->GetFloat("_Glossiness"), 5) << "A ends at fraction 1 of its blend towards B";
  EXPECT_EQ(s.panel->GetColor("_EmissionColor"), Color(0, 1, 0, 1));
  EXPECT_FLOAT_EQ(s.light->intensity, 2);
  EXPECT_FALSE(shown.activeSelf()) << "A's objects hide when A completes";
}

// The planted 0.77 and 0.33 belong to neither step, so a single write by either one would show.
// The 100 frames cover 2 s.
TEST_F(CycleSequencing, RepeatZeroChangesNothing) {
  s.lamp->SetFloat("_Glossiness", 0.77f);
  s.light->intensity = 0.33f;
  SceneObject& obj = s.scene->CreateObject("Never");
  obj.SetActive(false);
  CycleStepData a = Step(3, {1, 0, 0, 1}, 9, {1, 0, 0, 1});
  a.gameObjects.push_back(&obj);
  Cycle(0, {a, Step(4, {0, 1, 0, 1}, 8, {0, 1, 0, 1})});
  s.Wake();
  s.Frames(100);
  EXPECT_FLOAT_EQ(gloss(), 0.77f);
  EXPECT_FLOAT_EQ(s.light->intensity, 0.33f);
  EXPECT_FALSE(obj.activeSelf());
}

// Each step lasts 0.5 s of hold and 1 s of blend, so A runs from 0 to 1.5 s, B from 1.5 to 3 s,
// and the single pass is over by the check at 3.5 s.
TEST_F(CycleSequencing, OnePassOfTwoStepsEndsOnTheFirstStatesValuesWithTheSecondsObjectsHidden) {
  SceneObject& inA = s.scene->CreateObject("InA");
  SceneObject& inB = s.scene->CreateObject("InB");
  inA.SetActive(false);
  inB.SetActive(false);
  CycleStepData a = Step(1, {1, 0, 0, 1}, 1, {1, 0, 0, 1});
  a.time = 0.5f;
  a.transitionTime = 1;
  a.transitionTimeStep = 0.1f;
  a.gameObjects.push_back(&inA);
  CycleStepData b = Step(3, {0, 0, 1, 1}, 3, {0, 0, 1, 1});
  b.time = 0.5f;
  b.transitionTime = 1;
  b.transitionTimeStep = 0.1f;
  b.gameObjects.push_back(&inB);
  Cycle(1, {a, b});
  s.Wake();
  s.RunUntil(2.0);
  EXPECT_TRUE(inB.activeSelf()) << "B runs after A's 1.5 s";
  EXPECT_FALSE(inA.activeSelf());
  s.RunUntil(3.5);
  EXPECT_FLOAT_EQ(gloss(), 1) << "fraction 1 of B -> A";
  EXPECT_EQ(s.lamp->GetColor("_EmissionColor"), Color(1, 0, 0, 1));
  EXPECT_FALSE(inB.activeSelf());
  EXPECT_FALSE(inA.activeSelf()) << "the cycle stopped: A does not start again";
  // A planted value exposes any late write: 200 frames are 4 s, longer than the 3 s of a whole
  // pass.
  s.lamp->SetFloat("_Glossiness", 42);
  s.Frames(200);
  EXPECT_FLOAT_EQ(gloss(), 42);
}

TEST_F(CycleSequencing, StepsRunInOrderAndTheLastBlendsTowardsTheFirstForEveryPass) {
  std::vector<CycleStepData> steps;
  for (float g : {10.f, 20.f, 30.f}) {
    steps.push_back(Step(g, {1, 1, 1, 1}, g, {1, 1, 1, 1}));
    steps.back().time = 1;
  }
  Cycle(2, steps);
  s.Wake();
  std::vector<float> seen;
  // Notes the intensity only when it changes, which turns the run into the list of steps visited.
  // Two passes of three 1 s steps take 6 s and the loop covers 10 s, so a third pass would add
  // entries and fail the comparison.
  for (int i = 0; i < 500; ++i) {
    s.Frames(1);
    if (seen.empty() || seen.back() != s.light->intensity) seen.push_back(s.light->intensity);
  }
  EXPECT_EQ(seen, (std::vector<float>{10, 20, 30, 10, 20, 30})) << "two passes, then the light rests";
}

// A's blend takes 1 s, but its repeat of 3 stretches its phase to 3 s. Between 1 and 3 s the
// values must rest at fraction 1 instead of blending again or letting B begin.
TEST_F(CycleSequencing, AStretchedStepReachesFractionOneAndStaysThereForTheRestOfItsPhase) {
  CycleStepData a = Step(0, {1, 1, 1, 1}, 0, {1, 1, 1, 1});
  a.transitionTime = 1;
  a.transitionTimeStep = 0.1f;
  a.repeat = 3;
  CycleStepData b = Step(2, {1, 1, 1, 1}, 5, {1, 1, 1, 1});
  b.time = 100;
  // Gloss 2 and intensity 5 look the same at the end of A and in B's hold, so an object that B
  // alone shows is needed to tell when B really starts.
  SceneObject& inB = s.scene->CreateObject("InB");
  inB.SetActive(false);
  b.gameObjects.push_back(&inB);
  Cycle(-1, {a, b});
  s.Wake();
  s.RunUntil(1.5);
  EXPECT_FLOAT_EQ(gloss(), 2);
  EXPECT_FLOAT_EQ(s.light->intensity, 5);
  EXPECT_FALSE(inB.activeSelf()) << "B has not started: A's phase lasts 3 s";
  s.RunUntil(2.9);
  EXPECT_FALSE(inB.activeSelf());
  s.RunUntil(3.2);
  EXPECT_TRUE(inB.activeSelf());
}

TEST_F(CycleSequencing, AVolumeRampIsSilentInTheHoldAndRisesLinearlyInTheBlend) {
  auto& sound = s.scene->CreateObject("Thunder").AddComponent<AudioSource>();
  CycleStepData a = Step(0, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  a.time = 1;
  a.transitionTime = 2;
  a.transitionTimeStep = 0.1f;
  a.audioSources.push_back({&sound, 0, 1});
  CycleStepData b = Step(0, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  b.time = 100;
  Cycle(-1, {a, b});
  s.Wake();
  s.RunUntil(0.9);
  EXPECT_FLOAT_EQ(sound.volume, 0);
  // The hold ends at 1 s and the ramp from 0 to 1 takes 2 s, so 1.52 s is about 0.5 / 2 = 0.25 and
  // 2.02 s about 0.5. Updates come each 0.1 s and move the volume by 0.05, so the tolerance of
  // 0.02 is less than one update.
  s.RunUntil(1.52);
  EXPECT_NEAR(sound.volume, 0.25f, 0.02f);
  s.RunUntil(2.02);
  EXPECT_NEAR(sound.volume, 0.5f, 0.02f);
  s.RunUntil(3.2);
  EXPECT_FLOAT_EQ(sound.volume, 1);
}

TEST_F(CycleSequencing, ParticlesPlayWhileTheirStepRunsAndStopEmittingWhenItEnds) {
  SceneObject& fx = s.scene->CreateObject("Sparks");
  auto& effect = fx.AddComponent<ParticleEffect>();
  // With play on awake off, the emission seen below can come only from the step that lists the
  // effect.
  effect.playOnAwake = false;
  CycleStepData a = Step(0, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  a.time = 1;
  a.particles.push_back(&effect);
  CycleStepData b = Step(0, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  b.time = 100;
  Cycle(-1, {a, b});
  s.Wake();
  s.Frames(10);
  EXPECT_TRUE(effect.isEmitting());
  s.RunUntil(1.1);
  EXPECT_FALSE(effect.isEmitting());
}

// The empty cycle is added first and has no step to wait in, so a loop that never yielded would
// hang the test. Intensity 2 at 1.5 s shows the other cycle already in its second step, which runs
// from 1 to 2 s.
TEST_F(CycleSequencing, ACycleWithoutStepsEndsAndLetsTheFramesAndOtherCyclesRun) {
  Cycle(-1, {});
  CycleStepData a = Step(1, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  a.time = 1;
  CycleStepData b = Step(2, {1, 1, 1, 1}, 2, {1, 1, 1, 1});
  b.time = 1;
  Cycle(-1, {a, b});
  s.Wake();
  s.RunUntil(1.5);  // returns only if the empty cycle gave the frame back
  EXPECT_FLOAT_EQ(s.light->intensity, 2);
}

// The scene is never woken, so the calls made here are what writes the values. With one cycle of
// two states, cycle 1, state 2 and -1 are out of range, and the planted -1 values must survive all
// five calls. Without a shader index the state's records are applied; with one, just that record.
TEST_F(CycleSequencing, ApplyByIndexWritesAStatesOwnValuesAndIgnoresIndicesOutOfRange) {
  Cycle(-1, {Step(1, {1, 0, 0, 1}, 1, {1, 1, 1, 1}), Step(2, {0, 1, 0, 1}, 7, {0, 1, 0, 1})});
  auto& c = *s.controller;
  s.lamp->SetFloat("_Glossiness", -1);
  s.light->intensity = -1;
  c.ApplyShaderProperty(0, 2);
  c.ApplyShaderProperty(0, 2, 0);
  c.ApplyShaderProperty(1, 0);
  c.ApplyShaderProperty(-1, 0, 0);
  c.ApplyShaderProperty(0, -1);
  EXPECT_FLOAT_EQ(gloss(), -1);
  EXPECT_FLOAT_EQ(s.light->intensity, -1);

  // A missing record does not cancel the whole call: cycle 0 and state 1 exist, so the state's
  // light is still written although record 5 does not.
  c.ApplyShaderProperty(0, 1, 5);
  EXPECT_FLOAT_EQ(gloss(), -1) << "no such shader record";
  EXPECT_FLOAT_EQ(s.light->intensity, 7) << "the light still applies";
  c.ApplyShaderProperty(0, 0, 0);
  EXPECT_FLOAT_EQ(gloss(), 1);
  EXPECT_FLOAT_EQ(s.light->intensity, 1);
  c.ApplyShaderProperty(0, 1);
  EXPECT_FLOAT_EQ(gloss(), 2);
  EXPECT_EQ(s.lamp->GetColor("_EmissionColor"), Color(0, 1, 0, 1));
}

TEST_F(CycleSequencing, GetAndSetFailOutOfRangeAndSetStoresACopyOfItsOwn) {
  Cycle(-1, {Step(1, {1, 0, 0, 1}, 1, {1, 1, 1, 1})});
  auto& c = *s.controller;
  EXPECT_EQ(&c.GetShaderData(0, 0, 0), &c.cycles[0].steps[0].shaderDataList[0]) << "the record itself";
  struct Bad { int cycle, state, shader; };
  // Each case spoils exactly one index, one past the end or -1, and keeps the others at a valid 0,
  // so each range check is tested alone. These accessors throw where ApplyShaderProperty ignores
  // the call.
  for (Bad b : {Bad{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}) {
    EXPECT_THROW(c.GetShaderData(b.cycle, b.state, b.shader), std::out_of_range) << b.cycle << b.state << b.shader;
    EXPECT_THROW(c.SetShaderData(b.cycle, b.state, b.shader, ShaderData{}), std::out_of_range);
  }

  ShaderData mine = S::Record({s.lamp}, {S::FloatProp("_Glossiness", 0.6f)});
  c.SetShaderData(0, 0, 0, mine);
  // Altering the caller's record after the call shows that the stored one shares neither its
  // properties nor its material list: 0.6 stays, and the record can still reach the lamp below.
  mine.shaderPropertyGroups.properties[0].floatDefault = 0.1f;
  mine.materials.clear();
  EXPECT_FLOAT_EQ(c.GetShaderData(0, 0, 0).shaderPropertyGroups.properties[0].floatDefault, 0.6f);
  c.ApplyShaderProperty(0, 0, 0);
  EXPECT_FLOAT_EQ(gloss(), 0.6f) << "the stored copy drives the same material";
}

// A has no hold set here, so its blend fills the first 2 s and stands at fraction 0.5, gloss 2,
// when the record is replaced at 1 s.
TEST_F(CycleSequencing, ReplacingTheNextStatesRecordMidBlendRepairsTheLinksIntoIt) {
  CycleStepData a = Step(0, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  a.transitionTime = 2;
  a.transitionTimeStep = 0.1f;
  CycleStepData b = Step(4, {1, 1, 1, 1}, 1, {1, 1, 1, 1});
  b.time = 100;
  Cycle(-1, {a, b});
  s.Wake();
  s.RunUntil(1.0);
  EXPECT_NEAR(gloss(), 2, 0.3f);
  // A bigger record than before: its values move, and A's links must follow them.
  ShaderData replacement = S::Record({s.lamp}, {S::ColorProp("_EmissionColor", {0, 0, 0, 1}),
                                                S::FloatProp("_Glossiness", 8), S::FloatProp("_Glossiness", 99)});
  s.controller->SetShaderData(0, 1, 0, replacement);
  s.RunUntil(1.52);
  // At 1.52 s the fraction is about 0.75, so the new 8 gives 6, inside the bounds 4.8 and 6.4. The
  // old target 4 would give 3, and the second _Glossiness entry, 99, about 74, so both wrong links
  // fall outside.
  EXPECT_GT(gloss(), 8 * 0.6f) << "A now blends towards the new record's first match, not the old 4";
  EXPECT_LT(gloss(), 8 * 0.8f);
}

}  // namespace cycle_sequencing_test
}  // namespace tl::test
