// The effect ring: impacts take its objects in turn, wrapping round; a busy object is simply moved;
// a self-filling ring copies its template one per frame after its delay.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "scripts/Enabler.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace effect_pool_test {

// Notes every activation of its object, so a restart by the ring would show.
struct ActivationCounter : Behaviour {
  // Goes up when the object is switched on, and stays as it is when an active object is merely
  // moved.
  int enables = 0;
  void OnEnable() override { ++enables; }
};

// The pointers belong to the scene, so a ring must not be used after its CombatScene is gone. The
// effects are kept in the same order as the pool's own list.
struct AuthoredRing {
  Enabler* pool = nullptr;
  std::vector<SceneObject*> effects;
};

// The effects start inactive and far below the ground, so one that was never placed cannot be
// mistaken for a placed one. Build the ring before the first Wake or Frame: nothing wakes until
// then, so switching the effects off here leaves their counts at zero.
AuthoredRing MakeRing(CombatScene& s, int size, Vec3 offset = Vec3(0.f)) {
  AuthoredRing r;
  SceneObject& root = s.Object("Pool");
  for (int i = 0; i < size; ++i) {
    SceneObject& e = s.Object("Effect" + std::to_string(i), {0, -50, 0}, &root.transform());
    e.AddComponent<ActivationCounter>();
    e.SetActive(false);
    r.effects.push_back(&e);
  }
  r.pool = &root.AddComponent<Enabler>();
  for (auto* e : r.effects) r.pool->objects.push_back(e);
  r.pool->offset = offset;
  return r;
}

TEST(EffectPool, ImpactsTakeTheRingInTurnAndWrap) {
  CombatScene s;
  AuthoredRing r = MakeRing(s, 3);
  s.Frame();
  EXPECT_EQ(r.pool->totalObject, 3) << "an authored ring is as large as its list";
  SceneObject& impact = s.Object("Impact");
  const int expected[] = {0, 1, 2, 0, 1, 2};
  for (int call = 0; call < 6; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    Vec3 at{float(call) * 10.f, 0, 1};
    // Each call has a place of its own, so a position left from the round before cannot pass:
    // effect 1 is put at (10, 0, 1) by call 1 and at (40, 0, 1) by call 4.
    impact.transform().SetPosition(at);
    r.pool->EnableObject(impact.transform());
    SceneObject& used = *r.effects[size_t(expected[call])];
    EXPECT_TRUE(used.activeSelf()) << "shown in the same call";
    EXPECT_EQ(used.transform().position(), at);
    // Without this the second round would find the effects still active and only move them, and
    // the counts below would stay at 1 instead of 2.
    used.SetActive(false);  // the effect has played
    s.Frame();
  }
  for (auto* e : r.effects) EXPECT_EQ(e->GetComponent<ActivationCounter>()->enables, 2);
}

TEST(EffectPool, AnEffectStillPlayingIsMovedNotRestarted) {
  CombatScene s;
  AuthoredRing r = MakeRing(s, 3);
  s.Frame();
  SceneObject& impact = s.Object("Impact");
  // Four calls on a ring of three bring the last one back to effect 0, which nobody has switched
  // off.
  for (int call = 0; call < 4; ++call) {
    impact.transform().SetPosition({0, 0, float(call)});
    r.pool->EnableObject(impact.transform());
    s.Frame();
  }
  SceneObject& first = *r.effects[0];
  EXPECT_TRUE(first.activeSelf());
  EXPECT_EQ(first.transform().position(), Vec3(0, 0, 3)) << "moved to the fourth impact";
  EXPECT_EQ(first.GetComponent<ActivationCounter>()->enables, 1) << "never switched off and on again";
}

TEST(EffectPool, OffsetIsAddedToTheImpactPlace) {
  CombatScene s;
  AuthoredRing r = MakeRing(s, 2, {0, 1, 0});
  s.Frame();
  SceneObject& impact = s.Object("Impact", {5, 0, 5});
  // The impact is turned so that an effect copying its rotation would show in the last check.
  impact.transform().SetRotation(math::Euler({0, 45, 0}));
  Quat before = r.effects[0]->transform().rotation();
  r.pool->EnableObject(impact.transform());
  EXPECT_EQ(r.effects[0]->transform().position(), Vec3(5, 1, 5));
  EXPECT_EQ(r.effects[0]->transform().rotation(), before) << "the effect keeps its own orientation";
}

struct SelfFilling {
  Enabler* pool = nullptr;
  SceneObject* templ = nullptr;
};

// The pool stands at (100, 0, 0), well away from the template at (7, 2, -3), so a copy placed
// relative to its parent would be caught. The list starts empty, and totalObject says how many
// copies to make.
SelfFilling MakeSelfFilling(CombatScene& s, float delay, int count) {
  SelfFilling f;
  f.templ = &s.Object("Spark", {7, 2, -3});
  f.templ->AddComponent<ActivationCounter>();
  f.templ->SetActive(false);
  SceneObject& root = s.Object("SparkPool", {100, 0, 0});
  f.pool = &root.AddComponent<Enabler>();
  f.pool->selfCreation = true;
  f.pool->creationDelay = delay;
  f.pool->totalObject = count;
  f.pool->theObject = f.templ;
  return f;
}

TEST(EffectPool, SelfFillingRingCopiesOnePerFrameAfterItsDelay) {
  CombatScene s;
  SelfFilling f = MakeSelfFilling(s, 2.f, 10);
  // Waking without stepping lets the start time be read before the first frame.
  s.Wake();
  double created = s.Now();
  int firstFrame = -1, lastFrame = -1;
  // Two seconds are 120 frames and the copies take about ten more, so 200 leaves room and still
  // ends the loop if the ring never fills.
  for (int frame = 0; frame < 200 && lastFrame < 0; ++frame) {
    s.Frame();
    size_t n = f.pool->objects.size();
    if (n >= 1 && firstFrame < 0) {
      firstFrame = frame;
      // The clock moves in whole frames, so the first copy may be seen up to one frame off the
      // exact delay.
      EXPECT_NEAR(s.Now() - created, 2.0, kFrame * 1.01) << "the first copy comes after the delay";
      EXPECT_EQ(n, 1u);
    }
    if (firstFrame >= 0) {
      // If the first copy appears in frame 120, frame 122 must show 122 - 120 + 1 = 3.
      EXPECT_EQ(n, size_t(frame - firstFrame + 1)) << "one copy per frame";
    }
    if (n == 10) lastFrame = frame;
  }
  // Both counters start at -1, so this stops the test before it compares frames that were never
  // recorded.
  ASSERT_GE(firstFrame, 0);
  EXPECT_EQ(lastFrame - firstFrame, 9) << "the tenth copy comes nine frames after the first";
  s.Frames(10);
  EXPECT_EQ(f.pool->objects.size(), 10u) << "no more than totalObject copies";
  for (auto& o : f.pool->objects) {
    ASSERT_TRUE(o);
    EXPECT_NE(o.Get(), f.templ);
    EXPECT_EQ(o->transform().parent(), &f.pool->transform()) << "copies belong to the pool";
    EXPECT_NEAR(glm::length(o->transform().position() - Vec3(7, 2, -3)), 0.f, 1e-5f)
        << "and stay where the template stood";
  }
}

TEST(EffectPool, CallsBeforeTheRingHasFilledShowNothingAndLoseNoSlot) {
  CombatScene s;
  SelfFilling f = MakeSelfFilling(s, 0.5f, 3);
  SceneObject& impact = s.Object("Impact", {1, 1, 1});
  s.Wake();
  f.pool->EnableObject(impact.transform());  // during the delay
  EXPECT_EQ(f.pool->index, 0);
  while (f.pool->objects.size() < 2) s.Frame();
  // Two copies exist by now: this call and the next take slots 0 and 1, and the third finds slot 2
  // empty and leaves the index there.
  f.pool->EnableObject(impact.transform());
  f.pool->EnableObject(impact.transform());
  f.pool->EnableObject(impact.transform());  // slot 2 is not made yet
  EXPECT_EQ(f.pool->index, 2);
  s.Frame();
  ASSERT_EQ(f.pool->objects.size(), 3u);
  impact.transform().SetPosition({4, 0, 4});
  // The waiting slot 2 is used now that its copy exists, and the index wraps from 2 to 0.
  f.pool->EnableObject(impact.transform());
  SceneObject& third = *f.pool->objects[2];
  EXPECT_TRUE(third.activeSelf());
  EXPECT_EQ(third.transform().position(), Vec3(4, 0, 4));
  EXPECT_EQ(f.pool->index, 0);
  EXPECT_FALSE(f.templ->activeSelf()) << "the template itself is never shown";
}

}  // namespace effect_pool_test
}  // namespace tl
