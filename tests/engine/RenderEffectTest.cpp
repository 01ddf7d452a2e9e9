// Particle effects, trails and lines as the game drives them: play, stop, children, emission,
// capacity and lifetimes, without any GL.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"

namespace tl {
namespace render_effect_test {

// Steps effects, trails and lines through time without a graphics device and checks what they
// hold: particle counts, positions, sizes, colours and trail points. Most tests take an effect
// from the fixture already stopped and emptied, set its fields, call Play and then advance it. Run
// and scene.Frame drive the whole scene in steps of this length, 0.02 s, while Simulate moves a
// single effect by a chosen time. Expected counts follow from rate times step, so changing this
// constant shifts the numbers in the tests that count frames.
constexpr float kDt = 1.f / 50;

class RenderEffectTest : public ::testing::Test {
 protected:
  RenderEffectTest() { world = &scene.AddService(std::make_unique<RenderWorld>()); }
  ParticleEffect& Effect(const char* name = "fx", Transform* parent = nullptr) {
    auto& e = scene.CreateObject(name, parent).AddComponent<ParticleEffect>();
    e.Stop(false);  // it woke with the defaults and began to play; these tests start it themselves
    e.Clear(false);
    // Without random spread, the lifetimes, speeds and sizes come out as set, which the narrow
    // tolerances below depend on.
    e.randomness = 0;
    return e;
  }
  void Run(float seconds) {
    // Rounded, not truncated, because a quotient such as 0.2 / 0.02 may fall just under a whole
    // number in float and lose a frame. Run(0.5) is 25 frames.
    for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) scene.Frame(kDt);
  }
  Scene scene;
  RenderWorld* world = nullptr;
};

TEST_F(RenderEffectTest, EmitsItsBurstAtOnceThenAtItsRate) {
  ParticleEffect& e = Effect();
  e.burstCount = 12;
  e.emissionRate = 50;
  e.startLifetime = 10;
  EXPECT_EQ(e.particleCount(), 0);
  e.Play();
  scene.Frame(kDt);
  // The burst of 12, plus 50 a second * 0.02 s = 1 from the rate.
  EXPECT_EQ(e.particleCount(), 12 + 1);
  Run(1.f);
  // By now 51 frames have passed, which is 1.02 s * 50 = 51 particles on top of the burst. The
  // slack of 1 allows for rounding in the running sum, and a life of 10 s means none has died.
  EXPECT_NEAR(e.particleCount(), 12 + 51, 1);
  // The game drives the dust by speed: the rate is read every frame.
  e.emissionRate = 0;
  int before = e.particleCount();
  Run(0.5f);
  EXPECT_EQ(e.particleCount(), before);
}

TEST_F(RenderEffectTest, StoppedEffectLetsItsParticlesLiveOutTheirLives) {
  ParticleEffect& e = Effect();
  e.emissionRate = 100;
  e.startLifetime = 0.5f;
  e.Play();
  Run(1.f);
  // At 100 a second and a life of 0.5 s the count levels off near 50.
  ASSERT_GT(e.particleCount(), 30);
  e.Stop();
  EXPECT_FALSE(e.isPlaying());
  EXPECT_FALSE(e.isEmitting());
  int atStop = e.particleCount();
  // 0.2 s is shorter than a life, so the oldest particles go and the youngest stay. The further
  // 0.4 s below makes 0.6 s, longer than the 0.5 s that the last one can live.
  Run(0.2f);
  EXPECT_GT(e.particleCount(), 0);
  EXPECT_LT(e.particleCount(), atStop);
  EXPECT_TRUE(e.IsAlive());
  Run(0.4f);
  EXPECT_EQ(e.particleCount(), 0);
  EXPECT_FALSE(e.IsAlive());
}

TEST_F(RenderEffectTest, NeverHoldsMoreThanItsCapacity) {
  ParticleEffect& e = Effect();
  e.maxParticles = 40;
  e.burstCount = 100;
  e.emissionRate = 1000;
  e.startLifetime = 5;
  e.Play();
  Run(0.5f);
  // The burst of 100 alone overfills the 40 places, and with a life of 5 s no place comes free
  // during the run.
  EXPECT_EQ(e.particleCount(), 40);
  const ParticleEffect::Particle* first = &e.particle(0);
  Run(0.5f);
  EXPECT_EQ(&e.particle(0), first) << "the particle array is made once";
}

TEST_F(RenderEffectTest, PlayAndStopReachTheEffectsOfChildren) {
  ParticleEffect& parent = Effect("explosion");
  ParticleEffect& child = Effect("sparks", &parent.transform());
  ParticleEffect& grandchild = Effect("smoke", &child.transform());
  for (ParticleEffect* e : {&parent, &child, &grandchild}) e->emissionRate = 20;
  parent.Play();
  EXPECT_TRUE(child.isPlaying());
  EXPECT_TRUE(grandchild.isPlaying());
  Run(0.5f);
  EXPECT_GT(grandchild.particleCount(), 0);
  parent.Stop();
  EXPECT_FALSE(child.isPlaying());
  EXPECT_FALSE(grandchild.isPlaying());
  EXPECT_GT(grandchild.particleCount(), 0) << "stopping ends the emission only";
  parent.Clear();
  EXPECT_EQ(grandchild.particleCount(), 0);
  // Passing false keeps the call to this one effect, and playing a child does not start its parent
  // either.
  child.Play(false);
  EXPECT_FALSE(grandchild.isPlaying());
  EXPECT_FALSE(parent.isPlaying());
}

TEST_F(RenderEffectTest, OneShotEffectEndsAfterItsCycleAndItsLastParticle) {
  ParticleEffect& e = Effect();
  e.looping = false;
  e.duration = 0.2f;
  e.burstCount = 5;
  e.emissionRate = 50;
  e.startLifetime = 0.3f;
  e.Play();
  // The cycle stops emitting at 0.2 s, but a particle born just before that lives until about 0.5
  // s, so at 0.3 s the effect is still playing. The next run reaches 0.7 s, past the last of them.
  Run(0.3f);
  EXPECT_TRUE(e.isPlaying()) << "particles still out";
  EXPECT_FALSE(e.isEmitting());
  int emitted = e.particleCount();
  Run(0.4f);
  EXPECT_FALSE(e.isPlaying());
  EXPECT_EQ(e.particleCount(), 0);
  // At most the burst of 5 and 0.2 s * 50 = 10 from the rate, with one more allowed at the edge of
  // a frame.
  EXPECT_LE(emitted, 5 + 11);
  // A muzzle flash plays again on the next shot.
  e.Play();
  scene.Frame(kDt);
  EXPECT_TRUE(e.isPlaying());
  EXPECT_GE(e.particleCount(), 5);
}

TEST_F(RenderEffectTest, PlaysWhenItsObjectIsSwitchedOnAndClearsWhenSwitchedOff) {
  auto& obj = scene.CreateObject("explosionParticle");
  // Switched off before the component is added, so the effect cannot start playing then. The
  // Effect helper would not do here, since it makes an active object and stops its effect.
  obj.SetActive(false);
  auto& e = obj.AddComponent<ParticleEffect>();
  e.burstCount = 30;
  e.startLifetime = 2;
  e.looping = false;
  Run(0.2f);
  EXPECT_FALSE(e.isPlaying());
  obj.SetActive(true);
  Run(0.1f);
  EXPECT_TRUE(e.isPlaying());
  EXPECT_EQ(e.particleCount(), 30);
  EXPECT_EQ(world->particleEffects().size(), 1u);
  obj.SetActive(false);
  EXPECT_EQ(e.particleCount(), 0);
  EXPECT_TRUE(world->particleEffects().empty());
}

TEST_F(RenderEffectTest, ParticlesLeaveAlongTheConeAndFallWithGravity) {
  ParticleEffect& e = Effect();
  // Particles leave along the object's forward axis, so forward is turned to point up. The second
  // argument must not be parallel to the first, hence Forward in the place of the usual up.
  e.transform().SetRotation(math::LookRotation(math::Up, math::Forward));  // spouting upwards
  e.shapeAngle = 20;
  e.startSpeed = 5;
  e.startLifetime = 5;
  e.burstCount = 50;
  e.emissionRate = 0;
  e.gravity = 1;
  e.Play();
  // Long enough to release the burst, yet gravity can change a velocity by only about 0.001 in
  // this step, well inside the 0.01 allowed below.
  e.Simulate(1e-4f);
  ASSERT_EQ(e.particleCount(), 50);
  for (int i = 0; i < 50; ++i) {
    Vec3 v = e.particle(i).velocity;
    EXPECT_NEAR(glm::length(v), 5, 0.01);
    EXPECT_LE(math::Angle(v, math::Up), 20.01f);
  }
  for (int k = 0; k < 50; ++k) e.Simulate(0.02f);  // one second
  // One second of gravity takes off about 9.81. The slowest climb on the cone starts at 5 *
  // cos(20) = 4.70 and the fastest at 5, which ends near -4.81, still under the bound of 4.70 - 9
  // = -4.30.
  for (int i = 0; i < 50; ++i) EXPECT_LT(e.particle(i).velocity.y, 5 * std::cos(20 * math::Deg2Rad) - 9.0f);
}

TEST_F(RenderEffectTest, WorldParticlesStayBehindAMovingEmitterLocalOnesTravelWithIt) {
  for (auto space : {ParticleEffect::SimulationSpace::World, ParticleEffect::SimulationSpace::Local}) {
    ParticleEffect& e = Effect();
    e.simulationSpace = space;
    e.startSpeed = 0;
    e.shapeRadius = 0;
    e.burstCount = 1;
    e.emissionRate = 0;
    e.startLifetime = 10;
    e.Play();
    // The particle is born while the emitter is at the origin; only then is the emitter moved, so
    // the two spaces give different answers.
    e.Simulate(0.01f);
    e.transform().SetPosition({10, 0, 0});
    Vec3 p = e.ParticleWorldPosition(0);
    if (space == ParticleEffect::SimulationSpace::World) EXPECT_NEAR(p.x, 0, 1e-4);
    else EXPECT_NEAR(p.x, 10, 1e-4);
  }
}

TEST_F(RenderEffectTest, ParticlesFadeAndGrowOverTheirLives) {
  ParticleEffect& e = Effect();
  e.burstCount = 1;
  e.emissionRate = 0;
  e.startLifetime = 1;
  e.startSize = 2;
  // endSize multiplies startSize and does not replace it: at the end of its life this particle
  // would be 2 * 3 = 6 across.
  e.endSize = 3;
  e.Play();
  e.Simulate(0.5f);
  EXPECT_NEAR(e.ParticleSize(0), 2 * 2.f, 1e-4);  // half-way from 1x to 3x
  EXPECT_NEAR(e.ParticleColor(0).a, 0.5f, 1e-4);
  e.Simulate(0.45f);
  EXPECT_LT(e.ParticleColor(0).a, 0.06f);
}

// A flame's particles run through their colours over their lives, tinted by the start colour.
TEST_F(RenderEffectTest, ParticlesPassThroughTheirColoursOverTheirLives) {
  ParticleEffect& e = Effect();
  e.burstCount = 1;
  e.emissionRate = 0;
  e.startLifetime = 1;
  // With fading off, the alpha stays at the 0.5 of startColor, so the tint can be checked apart
  // from the fade.
  e.fadeOut = false;
  e.startColor = {1, 1, 1, 0.5f};
  // The three keys are spread evenly over the life, at 0, 0.5 and 1.
  e.colorOverLifetime = {{1, 1, 0, 1}, {1, 0.5f, 0, 1}, {0.2f, 0, 0, 1}};
  e.Play();
  e.Simulate(0.001f);
  EXPECT_NEAR(e.ParticleColor(0).g, 1, 0.01f);
  EXPECT_NEAR(e.ParticleColor(0).a, 0.5f, 1e-4);
  e.Simulate(0.499f);  // half-way: the middle key
  EXPECT_NEAR(e.ParticleColor(0).g, 0.5f, 1e-3);
  e.Simulate(0.25f);  // between the middle and the last key
  // At 0.75 of its life the particle is half-way between the last two keys: red (1 + 0.2) / 2 =
  // 0.6 and green (0.5 + 0) / 2 = 0.25.
  EXPECT_NEAR(e.ParticleColor(0).r, 0.6f, 1e-3);
  EXPECT_NEAR(e.ParticleColor(0).g, 0.25f, 1e-3);
}

TEST_F(RenderEffectTest, EffectsDrawTheirParticlesWithTheirOwnDefaultMaterial) {
  ParticleEffect& e = Effect();
  EXPECT_EQ(e.sharedMaterial(), world->materials().Find("Particle"));
  auto& trail = scene.CreateObject("skid").AddComponent<TrailRenderer>();
  EXPECT_EQ(trail.sharedMaterial(), world->materials().Find("Trail"));
  auto& line = scene.CreateObject("laser").AddComponent<LineRenderer>();
  EXPECT_EQ(line.sharedMaterial(), world->materials().Find("Line"));
}

// ---------------------------------------------------------------- trails

TEST_F(RenderEffectTest, TrailDropsPointsAsItMovesAndForgetsThemAfterItsTime) {
  auto& obj = scene.CreateObject("skid");
  auto& t = obj.AddComponent<TrailRenderer>();
  t.time = 1;
  t.minVertexDistance = 0.5f;
  for (int i = 0; i < 10; ++i) {
    obj.transform().SetPosition({0, 0, 0.25f * float(i)});  // 0.25 per frame: a point every other frame
    scene.Frame(kDt);
  }
  // Points fall at z = 0, 0.5, 1, 1.5 and 2. The object ends at 2.25, only 0.25 past the last one,
  // too close for a sixth.
  EXPECT_EQ(t.pointCount(), 5);
  EXPECT_NEAR(t.point(0).position.z, 0, 1e-5);
  EXPECT_NEAR(t.point(4).position.z, 2, 1e-5);
  t.emitting = false;
  // A jump of 8 is far over the minimum distance, so a trail still emitting would add a point
  // here.
  obj.transform().SetPosition({0, 0, 10});
  Run(0.5f);
  EXPECT_EQ(t.pointCount(), 5) << "a trail that stops emitting keeps its points for their time";
  Run(0.8f);
  EXPECT_EQ(t.pointCount(), 0);
}

TEST_F(RenderEffectTest, TrailRingKeepsTheNewestPointsWhenFull) {
  auto& obj = scene.CreateObject("skid");
  auto& t = obj.AddComponent<TrailRenderer>();
  t.time = 100;
  t.minVertexDistance = 0.1f;
  const int n = TrailRenderer::kCapacity + 30;
  for (int i = 0; i < n; ++i) {
    obj.transform().SetPosition({float(i), 0, 0});
    scene.Frame(kDt);
  }
  ASSERT_EQ(t.pointCount(), TrailRenderer::kCapacity);
  // Point 0 is the oldest. With 30 positions more than fit, those at x = 0 to 29 are overwritten
  // and 30 becomes the first.
  EXPECT_NEAR(t.point(0).position.x, float(n - TrailRenderer::kCapacity), 1e-4);
  EXPECT_NEAR(t.point(t.pointCount() - 1).position.x, float(n - 1), 1e-4);
  obj.SetActive(false);
  EXPECT_EQ(t.pointCount(), 0);
}

TEST_F(RenderEffectTest, LinePointsAreInWorldOrObjectSpace) {
  auto& obj = scene.CreateObject("laser");
  obj.transform().SetPosition({0, 5, 0});
  auto& l = obj.AddComponent<LineRenderer>();
  l.SetPositionCount(2);
  l.SetPosition(1, {0, 0, 3});
  l.SetPosition(7, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(l.positionCount(), 2);
  EXPECT_EQ(l.GetPosition(1), Vec3(0, 0, 3));
  EXPECT_EQ(l.WorldPosition(1), Vec3(0, 0, 3));
  l.useWorldSpace = false;
  // The stored point (0, 0, 3) is now read relative to the object at (0, 5, 0); switching the flag
  // converts nothing.
  EXPECT_EQ(l.WorldPosition(1), Vec3(0, 5, 3));
  EXPECT_EQ(world->lines().size(), 1u);
}

}  // namespace render_effect_test
}  // namespace tl
