// The soldier's ragdoll: inert while alive, thrown away from its killer at death, frozen six
// seconds later, and, when asked, sunk into the ground and switched off.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "scripts/RagdollManager.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace ragdoll_test {

struct Soldier {
  SceneObject* root = nullptr;
  RagdollManager* ragdoll = nullptr;
  Animator* animator = nullptr;
  PhysicsBody* pelvis = nullptr;
  PhysicsBody* leg = nullptr;
  Collider* pelvisCollider = nullptr;
  Collider* legCollider = nullptr;
};

// A rig of two loose limbs under a soldier at `at`. The pelvis ignores gravity so that the push it
// receives reads straight off its velocity.
Soldier MakeSoldier(CombatScene& s, Vec3 at, float attackerPower, bool disappear = false) {
  Soldier so;
  so.root = &s.Object("Soldier", at);
  so.animator = &so.root->AddComponent<Animator>();
  SceneObject& pelvis = s.Object("Pelvis", at + Vec3(0, 1, 0), &so.root->transform());
  so.pelvis = &pelvis.AddComponent<PhysicsBody>();
  so.pelvis->useGravity = false;
  so.pelvisCollider = &pelvis.AddComponent<BoxCollider>();
  SceneObject& leg = s.Object("Leg", at + Vec3(3, 1, 0), &so.root->transform());
  so.leg = &leg.AddComponent<PhysicsBody>();
  so.leg->useGravity = false;
  so.legCollider = &leg.AddComponent<CapsuleCollider>();
  so.ragdoll = &so.root->AddComponent<RagdollManager>();
  so.ragdoll->animator = so.animator;
  so.ragdoll->attackerPower = attackerPower;
  so.ragdoll->pelvisRb = so.pelvis;
  so.ragdoll->soldierT = &so.root->transform();
  so.ragdoll->disappear = disappear;
  return so;
}

bool Limp(const Soldier& so) {
  return !so.pelvis->isKinematic && !so.leg->isKinematic && so.pelvisCollider->enabled() &&
         so.legCollider->enabled() && !so.animator->enabled();
}
bool Inert(const Soldier& so) {
  return so.pelvis->isKinematic && so.leg->isKinematic && !so.pelvisCollider->enabled() &&
         !so.legCollider->enabled();
}

TEST(Ragdoll, LimbsAreInertAndTheAnimatorRunsWhileAlive) {
  CombatScene s;
  Soldier so = MakeSoldier(s, {0, 0, 0}, 10);
  ASSERT_FALSE(so.pelvis->isKinematic);
  s.Frame();
  EXPECT_TRUE(Inert(so));
  EXPECT_TRUE(so.animator->enabled());
  EXPECT_EQ(so.ragdoll->ragBodies.size(), 2u);
  EXPECT_EQ(so.ragdoll->ragColliders.size(), 2u);
}

TEST(Ragdoll, SoldierKilledBeforeItsFirstFrameStaysLimp) {
  CombatScene s;
  Soldier so = MakeSoldier(s, {0, 0, 0}, 10);
  SceneObject& attacker = s.Object("Attacker", {5, 0, 0});
  attacker.transform().SetRotation(math::Euler({0, 90, 0}));
  s.Wake();  // spawned, not yet started
  so.ragdoll->ToggleRagdoll(true, attacker.transform(), true);
  s.Frames(5);
  EXPECT_TRUE(Limp(so)) << "its start-up must not stand the corpse up again";
  EXPECT_LT(so.pelvis->velocity().x, -5.f);
}

struct PushCase {
  const char* name;
  Vec3 attacker;     // the attacker's position; it faces east (yaw 90) or north (yaw 0)
  float attackerYaw;
  bool explosion;
  float power;
  Vec3 push;         // the pelvis's velocity after the first step (mass 1)
};

class RagdollPush : public ::testing::TestWithParam<PushCase> {};

// The body stands at the origin; 3 units behind the attacker along its facing is the source.
TEST_P(RagdollPush, ThrowsTheBodyAwayFromTheSource) {
  const PushCase& c = GetParam();
  CombatScene s;
  Soldier so = MakeSoldier(s, {0, 0, 0}, c.power);
  SceneObject& attacker = s.Object("Attacker", c.attacker);
  attacker.transform().SetRotation(math::Euler({0, c.attackerYaw, 0}));
  s.Frames(10);  // alive for a while: the world has taken the limbs in as kinematic
  ASSERT_TRUE(Inert(so));

  so.ragdoll->ToggleRagdoll(true, attacker.transform(), c.explosion);
  EXPECT_TRUE(Limp(so));
  s.scene().Frame(s.scene().time.fixedDeltaTime);  // exactly one physics step
  Vec3 v = so.pelvis->velocity();
  EXPECT_NEAR(v.x, c.push.x, 0.05f);
  EXPECT_NEAR(v.y, c.push.y, 0.05f);
  EXPECT_NEAR(v.z, c.push.z, 0.05f);
  EXPECT_NEAR(glm::length(so.leg->velocity()), 0.f, 1e-4f) << "only the pelvis is pushed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RagdollPush,
    ::testing::Values(
        // source (2, 7, 0): two units due east; its height does not count
        PushCase{"ExplosionFromTheEast", {5, 7, 0}, 90, true, 10, {-10, 10, 0}},
        PushCase{"BulletFromTheEast", {5, 7, 0}, 90, false, 10, {-10, 0, 0}},
        // source (0, 0, -4): due south
        PushCase{"BulletFromTheSouth", {0, 0, -1}, 0, false, 4, {0, 0, 4}},
        // source exactly at the body: no horizontal push
        PushCase{"ExplosionAtTheSource", {0, 2, 3}, 0, true, 10, {0, 10, 0}},
        PushCase{"BulletAtTheSource", {0, 2, 3}, 0, false, 10, {0, 0, 0}},
        PushCase{"NoPowerCollapsesInPlace", {5, 0, 0}, 90, true, 0, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ragdoll, FreezesSixSecondsAfterDeathWhereverItIs) {
  CombatScene s;
  Soldier so = MakeSoldier(s, {0, 0, 0}, 10);
  SceneObject& attacker = s.Object("Attacker", {5, 0, 0});
  attacker.transform().SetRotation(math::Euler({0, 90, 0}));
  s.Frames(10);
  double t0 = s.Now();
  so.ragdoll->ToggleRagdoll(true, attacker.transform(), false);

  s.Until(t0 + 5.9);
  EXPECT_TRUE(Limp(so)) << "still limp and moving just before the freeze";
  s.Until(t0 + 6.0);
  EXPECT_TRUE(Inert(so));
  EXPECT_FALSE(so.animator->enabled()) << "a frozen corpse is not animated again";
  Vec3 where = so.pelvis->transform().position();
  EXPECT_LT(where.x, -1.f) << "it was frozen where the push had carried it";
  s.Frames(30);
  EXPECT_EQ(so.pelvis->transform().position(), where);
  EXPECT_TRUE(so.root->activeSelf()) << "without disappear the corpse stays";
}

TEST(Ragdoll, CorpseSinksAndIsSwitchedOffHalfASecondLater) {
  CombatScene s;
  Soldier so = MakeSoldier(s, {4, 0, 6}, 0, /*disappear=*/true);
  s.Frame();
  double t0 = s.Now();
  so.ragdoll->ToggleRagdoll(true, so.root->transform(), true);
  s.Until(t0 + 6.0);
  ASSERT_TRUE(Inert(so));
  double sinkStart = s.Now();

  float lastY = so.root->transform().position().y;
  EXPECT_LT(lastY, 0.f) << "sinking starts in the freezing frame";
  while (so.root->activeSelf() && s.Now() < sinkStart + 1.0) {
    s.Frame();
    float y = so.root->transform().position().y;
    if (so.root->activeSelf()) {
      EXPECT_LT(y, lastY);
      EXPECT_NEAR(lastY - y, 5.f * kFrame, 1e-4f) << "5 units per second";
    }
    lastY = y;
  }
  EXPECT_FALSE(so.root->activeSelf());
  EXPECT_NEAR(s.Now() - sinkStart, 0.5, 1.5 * kFrame);
  Vec3 p = so.root->transform().position();
  EXPECT_NEAR(p.y, -2.5f, 0.1f);
  EXPECT_FLOAT_EQ(p.x, 4.f);
  EXPECT_FLOAT_EQ(p.z, 6.f);
  EXPECT_NEAR(so.pelvis->transform().position().y, p.y + 1.f, 1e-4f) << "the limbs sink with the soldier";
}

}  // namespace ragdoll_test
}  // namespace tl
