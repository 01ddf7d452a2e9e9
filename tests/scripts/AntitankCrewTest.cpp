// The anti-tank crew: stands still outside play, pushes into range, fires every 4 s of clear line,
// closes in 5 units per blocked step, holds inside its 2-unit band, and at death the crewmen fall
// away limp while the gun burns out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/AntitankController.h"
#include "scripts/BulletControllerEnemy.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/RagdollManager.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace antitank_crew_test {

// The layer numbers double as bit positions in the crew's mask below, so they must stay within 0
// to 31.
constexpr int kTankLayer = 8;
constexpr int kEnemyLayer = 9;
constexpr int kWallLayer = 18;
// Shot counting works modulo this number, so it must equal the number of bullets put in the ring.
constexpr int kBullets = 3;

// The gun at the origin facing north, its crew of two behind it, and the tank due north.
struct GunRange {
  // Owns the scene that the raw pointers below point into; nothing here deletes them.
  CombatScene s;
  GameManager* gm = nullptr;
  SceneObject* tank = nullptr;
  SceneObject* gunObject = nullptr;
  AntitankController* crew = nullptr;
  HealthControllerEnemy* health = nullptr;
  BulletManagerEnemy* bullets = nullptr;
  // These three vectors run in parallel: index i is the same crewman in each.
  std::vector<SceneObject*> crewmen;
  std::vector<Animator*> animators;
  std::vector<PhysicsBody*> pelvises;
  int shots = 0, lastIndex = 0;

  // The gun stands at the origin, so tankDistance is also the starting distance between the two.
  // With running false the manager starts outside play.
  explicit GunRange(float tankDistance, bool running = true) {
    gm = &s.Manager(1, running);
    tank = &s.Target("Tank", {0, 0, tankDistance}, "Soldier", {3, 2, 5});
    tank->layer = kTankLayer;
    tank->AddComponent<HealthControllerPlayer>();
    gunObject = &s.Object("Gun");
    gunObject->tag = "Enemy";
    gunObject->layer = kEnemyLayer;
    auto& body = gunObject->AddComponent<PhysicsBody>();
    // The gun starts kinematic and without gravity; the death test relies on this to see the body
    // released and later frozen again.
    body.isKinematic = true;
    body.useGravity = false;
    body.mass = 900;
    gunObject->AddComponent<BoxCollider>().size = {2, 2, 3};
    health = &gunObject->AddComponent<HealthControllerEnemy>();
    health->hasHealthCanvas = false;
    crew = &gunObject->AddComponent<AntitankController>();
    crew->healthController = health;
    crew->player = &tank->transform();
    crew->moveSpeed = 0.1f;
    crew->turnSpeed = 2;
    // Bits 8 and 18 are set: the tank and the walls. The gun's own layer, 9, is left out.
    crew->layerMask = LayerMask{(1u << kTankLayer) | (1u << kWallLayer)};
    crew->force = 3000;
    crew->burnedMat = "Burned";
    SceneObject& barrel = s.Object("Barrel", {0, 1, 0.5f}, &gunObject->transform());
    crew->gun = &barrel.transform();
    crew->gunOutput = &s.Object("Muzzle", {0, 0, 2}, &barrel.transform()).transform();
    for (const char* n : {"Front", "Left", "Right"}) s.Object(n, {0, 1, 2}, &gunObject->transform());
    // Found by path, so the names in the loop above and the gun's own name must match these
    // strings.
    crew->frontSensor = &s.scene().Find("Gun/Front")->transform();
    crew->leftSensor = &s.scene().Find("Gun/Left")->transform();
    crew->rightSensor = &s.scene().Find("Gun/Right")->transform();
    for (int i = 0; i < 2; ++i) {
      SceneObject& man = s.Object("Crewman" + std::to_string(i), {i ? 0.8f : -0.8f, 0, -1.2f}, &gunObject->transform());
      auto& animator = man.AddComponent<Animator>();
      // The flag starts true, which lets the test outside play show that nothing has written to
      // it.
      animator.parameters.push_back({"isPushing", false, true});
      SceneObject& pelvis = s.Object("Pelvis", {0, 1, 0}, &man.transform());
      auto& limb = pelvis.AddComponent<PhysicsBody>();
      limb.mass = 3;
      pelvis.AddComponent<BoxCollider>().size = {0.4f, 0.3f, 0.3f};
      auto& ragdoll = man.AddComponent<RagdollManager>();
      ragdoll.animator = &animator;
      ragdoll.pelvisRb = &limb;
      ragdoll.attackerPower = 8;
      crewmen.push_back(&man);
      animators.push_back(&animator);
      pelvises.push_back(&limb);
      (i ? crew->antiman2 : crew->antiman1) = &man.transform();
      (i ? crew->ragdoll2 : crew->ragdoll1) = &ragdoll;
      (i ? crew->antimanAnimator2 : crew->antimanAnimator1) = &animator;
    }
    SceneObject& ring = s.Object("Shots", {0, -50, 0});
    bullets = &ring.AddComponent<BulletManagerEnemy>();
    for (int i = 0; i < kBullets; ++i) {
      SceneObject& b = s.Object("Shot" + std::to_string(i), {0, -50, 0}, &ring.transform());
      // Speed 0 keeps a fired bullet from flying off; the tests count shots by the ring index, not
      // by hits.
      b.AddComponent<BulletControllerEnemy>().bulletspeed = 0;
      b.SetActive(false);
      bullets->bullets.push_back(&b);
    }
    crew->bulletManager = bullets;
    crew->damage = 150;
  }
  // Counts shots from how far the ring index has moved since the last frame. Adding kBullets
  // handles the wrap: from index 2 to 0 gives (0 - 2 + 3) % 3 = 1. Three shots within one frame
  // would read as none, and frames run on the scene directly would escape the count until the next
  // call.
  void Frame() {
    s.Frame();
    shots += (bullets->bulletIndex - lastIndex + kBullets) % kBullets;
    lastIndex = bullets->bulletIndex;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `steps` more physics steps have run.
  void Steps(int steps) {
    // Assumes a physics step of 0.02 s. The 0.001 taken off absorbs rounding: 5 steps from 1.00
    // aim at 1.099, so a clock reading 1.0999999 ends the loop instead of running one step too
    // many.
    double end = s.scene().time.fixedTime + steps * 0.02 - 0.001;
    while (s.scene().time.fixedTime < end) Frame();
  }
  Vec3 GunAt() const { return gunObject->transform().position(); }
  float Distance() const { return math::Distance(GunAt(), tank->transform().position()); }
  // The wall is centred on the line from gun to tank and sits on a layer in the crew's mask, so it
  // blocks the shot.
  void Wall(float z) {
    SceneObject& w = s.Object("Wall", {0, 1, z});
    w.layer = kWallLayer;
    w.AddComponent<BoxCollider>().size = {10, 6, 1};
  }
  // A crew already standing at its gun, firing, before the test starts.
  void StartFiring() {
    crew->engaged = true;
  }
};

TEST(AntitankCrew, OutsidePlayTheCrewNeitherMovesTurnsNorFiresButADeadGunStillDies) {
  GunRange r(100, false);
  r.Frames(120);
  EXPECT_EQ(r.GunAt(), Vec3(0.f));
  EXPECT_EQ(r.shots, 0);
  EXPECT_FALSE(r.crew->engaged);
  EXPECT_TRUE(r.animators[0]->GetBool("isPushing")) << "left as authored";
  // Play is on just for the hit and off again before the next step, so the death itself has to be
  // handled outside play.
  r.gm->mainGameIsRunning = true;
  SceneObject& killer = r.s.Object("Killer", {0, 0, 30});
  r.health->ReduceHealth(5000, killer.transform(), true);
  r.gm->mainGameIsRunning = false;
  r.Steps(1);
  EXPECT_TRUE(r.crew->triggerDeath);
}

TEST(AntitankCrew, InPlayItPushesUntilInsideTheRangeThenFiresAfterOneSecondAndEveryFourSeconds) {
  GunRange r(70);
  r.Frame();
  r.Steps(20);
  EXPECT_FALSE(r.crew->engaged);
  // Over 20 steps this asks for more than 0.05 units a step.
  EXPECT_LT(r.Distance(), 70.f - 1.f) << "pushing towards the tank";
  while (!r.crew->engaged && r.s.Now() < 30) r.Frame();
  // The loop above also gives up at 30 s; without this stop the timing checks below would run on a
  // crew that never engaged.
  ASSERT_TRUE(r.crew->engaged);
  EXPECT_LT(r.Distance(), 60.f);
  EXPECT_GT(r.Distance(), 59.7f) << "stops as soon as the tank is inside 60";
  EXPECT_FALSE(r.animators[0]->GetBool("isPushing"));
  EXPECT_FALSE(r.animators[1]->GetBool("isPushing"));
  Vec3 stand = r.GunAt();
  // Steps since engaging: 49 is 0.98 s, 51 is 1.02 s, 249 is 4.98 s and 252 is 5.04 s. Each pair
  // brackets a shot, due at about 1 s and 5 s.
  r.Steps(49);
  EXPECT_EQ(r.shots, 0);
  r.Steps(2);
  EXPECT_EQ(r.shots, 1) << "the first shot once 1 s of countdown has run out";
  r.Steps(198);
  EXPECT_EQ(r.shots, 1);
  r.Steps(3);
  EXPECT_EQ(r.shots, 2) << "then one every 4 s";
  EXPECT_EQ(r.GunAt(), stand);
  EXPECT_FLOAT_EQ(r.crew->addingDis, 0.f);
}

TEST(AntitankCrew, InsideTheTwoUnitBandEachStateKeepsItself) {
  // Two separate scenes at the same distance, between 60 and 62, differ only in the engaged flag,
  // so any difference in behaviour comes from the state.
  GunRange pushing(61), firing(61);
  firing.StartFiring();
  pushing.Frame();
  firing.Frame();
  pushing.Steps(5);
  // 60 steps are 1.2 s, past the first shot at 1 s and well short of the second at 5 s.
  firing.Steps(60);
  EXPECT_LT(pushing.Distance(), 61.f) << "a pushing crew keeps pushing";
  EXPECT_FALSE(pushing.crew->engaged);
  EXPECT_EQ(firing.GunAt(), Vec3(0.f)) << "a firing crew holds";
  EXPECT_TRUE(firing.crew->engaged);
  EXPECT_EQ(firing.shots, 1) << "and fires on a clear line";
  firing.tank->transform().SetPosition({0, 0, 62.5f});
  firing.Steps(2);
  EXPECT_FALSE(firing.crew->engaged) << "beyond 62 it pushes again";
  EXPECT_TRUE(firing.animators[0]->GetBool("isPushing"));
}

struct BlockedCase {
  const char* name;
  float distance;
  int steps;
  float addingDis;
  bool engagedAfter;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of raw bytes.
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

class AntitankBlocked : public ::testing::TestWithParam<BlockedCase> {};

TEST_P(AntitankBlocked, ABlockedLineShrinksTheRangeFiveUnitsAStepUntilTheCrewHoldsOrPushes) {
  const BlockedCase& c = GetParam();
  GunRange r(c.distance);
  r.crew->moveSpeed = 0;  // the test watches the range, not the approach
  r.StartFiring();
  r.Wall(10);
  r.Frame();
  r.Steps(c.steps);
  EXPECT_FLOAT_EQ(r.crew->addingDis, c.addingDis);
  EXPECT_EQ(r.crew->engaged, c.engagedAfter);
  r.Steps(20);
  EXPECT_FLOAT_EQ(r.crew->addingDis, c.addingDis) << "holding or pushing never shrinks it further";
  EXPECT_EQ(r.shots, 0);
}

// The range is 60 less addingDis, and pushing resumes beyond range + 2. At 58 one blocked step
// gives range 55, and 58 > 57, so it pushes. At 55 the same step gives 55, no longer inside the
// range but within the band, so it holds. At 30 six steps bring the range down to 30, where it
// holds. The step counts leave some to spare.
INSTANTIATE_TEST_SUITE_P(Cases, AntitankBlocked,
                         ::testing::Values(BlockedCase{"At58OneStepThenItPushes", 58, 2, 5, false},
                                           BlockedCase{"At55OneStepThenItHolds", 55, 2, 5, true},
                                           BlockedCase{"At30SixStepsThenItHolds", 30, 8, 30, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AntitankCrew, TheFirstClearLineInFiringPositionRestoresTheRange) {
  // With no wall and the tank at 40, inside the shortened range of 45, a single step must bring
  // addingDis back to 0.
  GunRange r(40);
  r.crew->moveSpeed = 0;
  r.StartFiring();
  r.crew->addingDis = 15;  // R = 45: the tank is inside it
  r.Frame();
  r.Steps(1);
  EXPECT_FLOAT_EQ(r.crew->addingDis, 0.f);
}

TEST(AntitankCrew, AtDeathTheCrewmenAreDetachedThenThrownLimpAndTheGunBurnsOutOnce) {
  GunRange r(50);
  SceneObject& killer = r.s.Object("Killer", {0, 0, 30});
  r.Frame();
  r.Steps(3);
  r.health->ReduceHealth(5000, killer.transform(), true);
  r.Steps(1);
  double t0 = r.s.Now();
  EXPECT_TRUE(r.crew->triggerDeath);
  for (int i = 0; i < 2; ++i) {
    // Without the detachment the crewmen would be carried along by the gun once its body is
    // released.
    EXPECT_EQ(r.crewmen[size_t(i)]->transform().parent(), nullptr) << "crewman " << i << " no longer follows the gun";
    EXPECT_FALSE(r.pelvises[size_t(i)]->isKinematic) << "crewman " << i << " is limp";
    EXPECT_FALSE(r.animators[size_t(i)]->enabled());
  }
  auto* body = r.gunObject->GetComponent<PhysicsBody>();
  EXPECT_FALSE(body->isKinematic);
  EXPECT_EQ(r.gunObject->tag, "Untagged");
  // Taken after the death step, so the distance checked below is movement since death.
  Vec3 crewmanAt = r.pelvises[0]->transform().position();
  r.s.Until(t0 + 4.7);
  EXPECT_TRUE(body->isKinematic) << "the wreck freezes";
  EXPECT_GT(math::Distance(r.pelvises[0]->transform().position(), crewmanAt), 0.1f) << "thrown from the muzzle";
  Vec3 frozen = r.GunAt();
  int shots = r.shots;
  r.Frames(60);
  EXPECT_EQ(r.GunAt(), frozen);
  EXPECT_EQ(r.shots, shots);
}

TEST(AntitankCrew, AGunWithoutATargetIsRefusedAtLoadAndStandsStillIfItLosesIt) {
  GunRange r(70);
  // The complete fixture passes first, which ties the message below to the missing player.
  EXPECT_EQ(r.crew->ValidateAuthoring(), "");
  r.crew->player = nullptr;
  EXPECT_NE(r.crew->ValidateAuthoring().find("player"), std::string::npos);
  // At 70 a crew with a target would push, so staying at the origin shows that the null player
  // stops it.
  r.Frames(60);
  EXPECT_EQ(r.GunAt(), Vec3(0.f));
}

}  // namespace antitank_crew_test
}  // namespace tl
