// The tank's health: blows shrink a fraction of the (armour-raised) maximum, colour the bar through
// its bands and flare a red glow that holds and fades; the killing blow loses the level once, and
// the tank then plays its death: explosion, jolt, burned paint, fire, frozen wreck.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/RagdollManager.h"
#include "scripts/TankController.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace player_health_test {

// The four colours differ in opacity as well as hue, so a bar that mixed just red, green and blue
// would fail. They belong to the health marks 1, 0.66, 0.33 and 0.
const Color kFull{0.0f, 1.0f, 0.0f, 1.0f};
const Color kMid{1.0f, 1.0f, 0.0f, 0.8f};
const Color kLow{1.0f, 0.5f, 0.0f, 0.6f};
const Color kZero{0.5f, 0.0f, 0.0f, 0.4f};

// Straight-line mix of all four channels: t = 0 gives a, t = 1 gives b. The cases pass the lower
// mark's colour first and t as the distance above that mark over the width of the band.
Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void ExpectColor(const Color& got, const Color& want, float tol = 1e-4f) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
  EXPECT_NEAR(got.a, want.a, tol);
}

// The tank with its health, bar, glow and death effects, in a level in play.
struct Tank {
  // The scene holds the objects the pointers below refer to, so they are good only as long as this
  // Tank lives.
  CombatScene s;
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
  PhysicsBody* body = nullptr;
  HealthControllerPlayer* health = nullptr;
  TankController* controller = nullptr;
  Image* bar = nullptr;
  SceneObject* canvas = nullptr;
  Image* glow = nullptr;
  SceneObject* explosion = nullptr;
  SceneObject* fire = nullptr;
  std::vector<MeshRenderer*> paint;
  SceneObject* enemyBullet = nullptr;

  Tank() {
    gm = &s.Manager();
    tank = &s.Object("Tank", {0, 1, 0});
    tank->tag = "Soldier";
    body = &tank->AddComponent<PhysicsBody>();
    body->mass = 20;
    body->useGravity = false;
    tank->AddComponent<BoxCollider>().size = {3, 1.4f, 5};
    canvas = &s.Object("HealthBar");
    bar = &canvas->AddComponent<Image>();
    glow = &s.Object("RedGlow").AddComponent<Image>();
    // It starts fully transparent, with three different colour channels, so that a test can tell a
    // change of opacity from a change of colour.
    glow->color = {0.9f, 0.1f, 0.05f, 0};
    health = &tank->AddComponent<HealthControllerPlayer>();
    health->healthLine = bar;
    health->healthCanvas = canvas;
    health->glowImage = glow;
    health->fullHealthColor = kFull;
    health->midHealthColor = kMid;
    health->lowHealthColor = kLow;
    health->zeroHealthColor = kZero;
    explosion = &s.Object("Explosion", Vec3(0.f), &tank->transform());
    // The explosion and the fire begin switched off; finding them active later is how the tests
    // see that the death reached that step.
    explosion->SetActive(false);
    fire = &s.Object("Fire", Vec3(0.f), &tank->transform());
    fire->SetActive(false);
    for (const char* part : {"Hull", "Turret"}) {
      auto& r = s.Object(part, Vec3(0.f), &tank->transform()).AddComponent<MeshRenderer>();
      r.materialName = "TankGreen";
      paint.push_back(&r);
    }
    controller = &tank->AddComponent<TankController>();
    controller->healthController = health;
    controller->explosionParticle = explosion;
    controller->fireParticle = fire;
    controller->deathForce = 200;
    controller->burnedMat = "Burned";
    for (auto* r : paint) controller->thisRenderer.push_back(r);
    enemyBullet = &s.Object("EnemyBullet", {0, 1, 30});
    // Two frames pass before a test gets the tank, so that blows land in a level that is already
    // running.
    s.Frames(2);
  }
  // The blow comes from the bullet at z = 30, so whatever is thrown away from it moves towards
  // negative z.
  void Blow(float damage) { health->ReduceHealth(damage, enemyBullet->transform(), false); }
  // Counts the delayed losses still waiting, skipping cancelled calls and those without an
  // operation. It matches on the text "LoseDelay": if that name changes, the count silently falls
  // to 0 and the tests expecting 1 fail.
  int PendingLosses() {
    int n = 0;
    for (auto& c : s.scene().pendingCalls()) n += !c.cancelled && c.op && c.op->name == "LoseDelay";
    return n;
  }
  float GlowAlpha() const { return glow->color.a; }
};

struct BlowCase {
  const char* name;
  int armorLevel;
  float startHealth;
  float damage;
  float health;  // the fraction left
  Color color;   // the bar's colour then
};

class PlayerBlows : public ::testing::TestWithParam<BlowCase> {};

TEST_P(PlayerBlows, FillAndColourTheBar) {
  const BlowCase& c = GetParam();
  Tank t;
  // Level 1 is the starting armour and needs no upgrade, so level 3 means two calls.
  for (int l = 1; l < c.armorLevel; ++l) t.controller->UpgradeArmor();
  // Health is set directly, without touching the bar; the fill and colour checked below must
  // therefore come from the blow itself.
  t.health->healthAmount = c.startHealth;
  t.Blow(c.damage);
  EXPECT_NEAR(t.health->healthAmount, c.health, 1e-5f);
  // The fill follows the health even below zero: the killing case expects -0.05 here, not 0.
  EXPECT_NEAR(t.bar->fillAmount, c.health, 1e-5f);
  ExpectColor(t.bar->color, c.color, 2e-4f);
  EXPECT_EQ(t.health->isDead, c.health <= 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBlows,
    ::testing::Values(
        BlowCase{"FirstBlow", 1, 1, 100, 0.9f, Mix(kMid, kFull, 0.24f / 0.34f)},  // 70.6 % of the way
        BlowCase{"ArmourLevelThree", 3, 1, 100, 0.95f, Mix(kMid, kFull, 0.29f / 0.34f)},
        BlowCase{"ArmourLevelTwo", 2, 1, 300, 0.8f, Mix(kMid, kFull, 0.14f / 0.34f)},
        BlowCase{"ExactlyTheMiddleMark", 1, 0.76f, 100, 0.66f, kMid},
        BlowCase{"MiddleBand", 1, 0.595f, 100, 0.495f, Mix(kLow, kMid, 0.5f)},
        BlowCase{"ExactlyTheLowMark", 1, 0.43f, 100, 0.33f, kLow},
        BlowCase{"LowBand", 1, 0.265f, 100, 0.165f, Mix(kZero, kLow, 0.5f)},
        BlowCase{"KillingBlowBelowZero", 1, 0.05f, 100, -0.05f, kZero}),
    [](const auto& info) { return std::string(info.param.name); });

// A step of 1e-4 across a mark may shift a channel by about 3e-4 at most, since the narrowest band
// is 0.33 wide. The tolerance of 1e-3 lets that through but catches a jump between bands. Health
// below 0 or above 1 keeps the end colours.
TEST(PlayerHealth, BandsMeetAtTheirMarks) {
  Tank t;
  const struct {
    float h;
    Color c;
  } marks[] = {{1.f, kFull}, {0.66f, kMid}, {0.33f, kLow}, {0.f, kZero}, {-1.f, kZero}, {1.5f, kFull}};
  for (auto& m : marks) {
    SCOPED_TRACE(m.h);
    ExpectColor(t.health->BarColor(m.h), m.c);
    ExpectColor(t.health->BarColor(m.h + 1e-4f), m.c, 1e-3f);
    ExpectColor(t.health->BarColor(m.h - 1e-4f), m.c, 1e-3f);
  }
}

TEST(PlayerHealth, KillingBlowLosesTheLevelOnce) {
  Tank t;
  t.health->healthAmount = 0.05f;
  t.Blow(100);
  EXPECT_TRUE(t.health->isDead);
  EXPECT_FALSE(t.canvas->activeSelf()) << "the bar disappears";
  EXPECT_TRUE(t.tank->CompareTag("Untagged")) << "enemies stop taking it for the tank";
  EXPECT_FALSE(t.gm->mainGameIsRunning);
  EXPECT_EQ(t.PendingLosses(), 1);

  // Even were play to go on, a dead tank takes nothing more.
  t.gm->mainGameIsRunning = true;
  float glow = t.health->glowAmount;
  // A fill that matches no health value here shows whether the second blow writes to the bar at
  // all.
  t.bar->fillAmount = 0.5f;
  t.Blow(100);
  EXPECT_FLOAT_EQ(t.health->healthAmount, -0.05f);
  EXPECT_FLOAT_EQ(t.bar->fillAmount, 0.5f);
  EXPECT_FLOAT_EQ(t.health->glowAmount, glow) << "no glow either";
  EXPECT_EQ(t.PendingLosses(), 1) << "Lose is called once";
  t.gm->mainGameIsRunning = false;
  int coins = t.gm->coinCount;
  // Long enough for the delayed loss to run and settle the coins; a second loss would show up as a
  // further change in the count.
  t.s.Until(t.s.Now() + 2.5);
  EXPECT_EQ(t.gm->coinCount, coins - 200) << "one loss paid at level 1: 100 less 300";
}

TEST(PlayerHealth, KillingBlowLetsARagdollOnTheTankGoLimp) {
  Tank t;
  SceneObject& rig = t.s.Object("Commander", {0, 3, 0}, &t.tank->transform());
  SceneObject& limb = t.s.Object("Torso", {0, 3, 0}, &rig.transform());
  auto& limbBody = limb.AddComponent<PhysicsBody>();
  limbBody.useGravity = false;
  limb.AddComponent<BoxCollider>().size = Vec3(0.4f);
  auto& ragdoll = rig.AddComponent<RagdollManager>();
  ragdoll.noAnimator = true;
  ragdoll.pelvisRb = &limbBody;
  ragdoll.attackerPower = 10;
  t.health->ragdollManager = &ragdoll;
  t.s.Frames(5);
  // The limb must be held still before the blow, or finding it released afterwards would prove
  // nothing.
  ASSERT_TRUE(limbBody.isKinematic);
  // 1000 at level 1 takes exactly the whole health, and a health of 0 already counts as dead.
  t.Blow(1000);
  EXPECT_FALSE(limbBody.isKinematic);
  t.s.scene().Frame(t.s.scene().time.fixedDeltaTime);
  // The limb is at height 3 and the bullet at height 1, 30 away. A push straight along that line
  // would give an upward speed of about 10 * 2 / 30.07 = 0.67, well outside the tolerance, so the
  // height difference has to be dropped from the direction.
  EXPECT_NEAR(limbBody.velocity().z, -10.f, 0.1f) << "thrown away from the bullet, which came from the north";
  EXPECT_NEAR(limbBody.velocity().y, 0.f, 0.1f) << "a bullet throws no body upwards";
}

TEST(PlayerHealth, GlowAddsUpHoldsAfterTheLatestBlowThenFades) {
  Tank t;
  double t0 = t.s.Now();
  t.Blow(100);
  EXPECT_NEAR(t.GlowAlpha(), 1.f / 7.f, 1e-5f);
  t.s.Until(t0 + 0.5);
  t.Blow(100);
  EXPECT_NEAR(t.GlowAlpha(), 2.f / 7.f, 1e-5f);
  double second = t.s.Now();
  // This is 1.95 s after the first blow, past that blow's own 1.5 s hold, so a hold that did not
  // restart with the second blow would already be fading.
  t.s.Until(second + 1.45);
  EXPECT_NEAR(t.GlowAlpha(), 2.f / 7.f, 1e-5f) << "held 1.5 s after the second blow";
  t.s.Until(second + 1.5 + 0.1 + kFrame);
  EXPECT_NEAR(t.GlowAlpha(), 2.f / 7.f - 0.1f, 2.5f * kFrame) << "fading at 1 per second";
  EXPECT_TRUE(t.health->hasGlow);
  t.s.Until(second + 1.5 + 2.0 / 7.0 + 3 * kFrame);
  EXPECT_FALSE(t.health->hasGlow) << "gone 2/7 s after it began to fade";
  EXPECT_LE(t.GlowAlpha(), 0.f);
  // The last fading step may overshoot zero, but by less than one frame's worth.
  EXPECT_GT(t.GlowAlpha(), -kFrame);
  EXPECT_FLOAT_EQ(t.glow->color.r, 0.9f) << "only the opacity changes";
  EXPECT_FLOAT_EQ(t.glow->color.g, 0.1f);
  EXPECT_FLOAT_EQ(t.glow->color.b, 0.05f);

  // At 1/7 for each 100 this blow would give about 2.14 without the cap. It also kills the tank,
  // and the glow still flares.
  t.Blow(1500);
  EXPECT_FLOAT_EQ(t.GlowAlpha(), 1.f) << "a heavy blow gives a fully opaque glow, no more";
}

TEST(PlayerHealth, BlowAfterAWinChangesNothing) {
  Tank t;
  // The win has to come first; 2000 is twice the full health, so the blow would otherwise surely
  // kill.
  t.gm->Win();
  t.Blow(2000);
  EXPECT_FLOAT_EQ(t.health->healthAmount, 1.f);
  EXPECT_FLOAT_EQ(t.GlowAlpha(), 0.f);
  EXPECT_FALSE(t.health->isDead);
  EXPECT_TRUE(t.canvas->activeSelf());
  EXPECT_EQ(t.PendingLosses(), 0);
}

// The death plays on the tank's frame step once it sees the tank dead, whether it died driving
// (a dynamic body) or in the gunner's view (a kinematic one).
void ExpectDeathTimelineOnce(bool gunnerView) {
  Tank t;
  if (gunnerView) t.controller->TankFPSstate(true);
  t.s.Frames(10);
  ASSERT_EQ(t.body->isKinematic, gunnerView);
  t.Blow(1000);
  // The blow only marks the tank dead; this frame lets the controller notice it and start the
  // death. The times below count from the end of this frame.
  t.s.Frame();
  double t0 = t.s.Now();
  EXPECT_TRUE(t.controller->triggerDeath);
  EXPECT_TRUE(t.explosion->activeSelf());
  EXPECT_FALSE(t.body->isKinematic);
  EXPECT_TRUE(t.tank->CompareTag("Untagged"));
  t.s.Frames(3);
  EXPECT_GT(t.body->velocity().y, 5.f) << "an upward jolt of 200 on 20 kg";
  EXPECT_EQ(t.paint[0]->materialName, "TankGreen");
  // Switched off by hand, so that a death played a second time would show up as an active
  // explosion at the end.
  t.explosion->SetActive(false);  // as the effect would when done

  t.s.Until(t0 + 0.1);
  for (auto* r : t.paint) EXPECT_EQ(r->materialName, "Burned");
  EXPECT_FALSE(t.fire->activeSelf());
  t.s.Until(t0 + 0.6);
  EXPECT_TRUE(t.fire->activeSelf());
  t.s.Until(t0 + 4.55);
  EXPECT_FALSE(t.body->isKinematic);
  // The freeze must fall in the 0.05 s between these two checks, so a change to the delays in the
  // death sequence has to be matched here.
  t.s.Until(t0 + 4.6);
  EXPECT_TRUE(t.body->isKinematic) << "a frozen wreck";
  t.s.Until(t0 + 6.0);
  EXPECT_TRUE(t.body->isKinematic) << "the death is not played again";
  EXPECT_FALSE(t.explosion->activeSelf());
}

TEST(TankDeath, PlaysItsTimelineOnce) { ExpectDeathTimelineOnce(false); }

// In the gunner's view the hull is kinematic: the jolt comes in the same call that releases it,
// and must still throw the wreck up.
TEST(TankDeath, KilledInTheGunnersViewTheWreckLeapsToo) { ExpectDeathTimelineOnce(true); }

}  // namespace player_health_test
}  // namespace tl
