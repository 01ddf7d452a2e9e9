// The enemies' weapons: the bullet ring takes its bullets in turn and aims each once; a bullet
// flies until its short ray finds something, hurts only the tank, shows its hit effect and goes
// back to the ring; an enemy blast hurts the tank at most four times per one-second window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/TrailRenderer.h"
#include "scripts/AreaDamagerEnemy.h"
#include "scripts/BulletControllerEnemy.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/Enabler.h"
#include "scripts/HealthControllerPlayer.h"
#include "scripts/PropController.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace enemy_weapons_test {

// Layer numbers become mask bits in Bullet: a bullet's ray looks for the tank and ground layers,
// and the blast layer is not among them.
constexpr int kTankLayer = 8;
constexpr int kGroundLayer = 10;
constexpr int kBlastLayer = 15;

// A level in play, the tank (1000 hit points) and a ring of hit effects.
struct Range {
  CombatScene s;
  SceneObject* tank = nullptr;
  HealthControllerPlayer* health = nullptr;
  Enabler* sparks = nullptr;
  std::vector<SceneObject*> sparkObjects;

  explicit Range(Vec3 tankAt = {0, 0, 30}) {
    s.Manager();
    // The box is 5 deep, so the tank's near face lies 2.5 in front of its position; the distances
    // in the bullet tests count on this.
    tank = &s.Target("Tank", tankAt, "Soldier", {3, 2, 5});
    tank->layer = kTankLayer;
    health = &tank->AddComponent<HealthControllerPlayer>();
    SceneObject& ring = s.Object("Sparks");
    for (int i = 0; i < 2; ++i) {
      SceneObject& e = s.Object("Spark" + std::to_string(i), {0, -50, 0}, &ring.transform());
      // Effects start hidden, so an active one proves that a hit has shown it.
      e.SetActive(false);
      sparkObjects.push_back(&e);
    }
    sparks = &ring.AddComponent<Enabler>();
    for (auto* e : sparkObjects) sparks->objects.push_back(e);
  }
  SceneObject& Bullet(const std::string& name, Transform* parent, float speed = 60) {
    SceneObject& b = s.Object(name, {0, -20, 0}, parent);
    auto& flight = b.AddComponent<BulletControllerEnemy>();
    flight.bulletspeed = speed;
    // At the default speed a bullet moves 60 * 0.02 = 1.2 units a step, less than the ray's 2, so
    // successive rays overlap and leave no gap. A higher speed can break this, as the thin wall
    // test shows.
    flight.rayDis = 2;
    flight.hitEnabler = sparks;
    flight.layerMask = LayerMask{(1u << kTankLayer) | (1u << kGroundLayer)};
    b.SetActive(false);
    return b;
  }
  // Fills the manager's list before its first frame and gives the same bullets to the caller in
  // ring order, so that index i means the same slot in both. Run a frame before shooting, so that
  // the manager has taken its size from the list.
  BulletManagerEnemy& Manager(int count, std::vector<SceneObject*>& out) {
    SceneObject& root = s.Object("Bullets");
    auto& m = root.AddComponent<BulletManagerEnemy>();
    for (int i = 0; i < count; ++i) {
      out.push_back(&Bullet("Bullet" + std::to_string(i), &root.transform()));
      m.bullets.push_back(out.back());
    }
    return m;
  }
  SceneObject& Ground() {
    // The slab is 1 thick and centred at -0.5, which puts its surface at y 0.
    SceneObject& g = s.Object("Ground", {0, -0.5f, 0});
    g.tag = "Ground";
    g.layer = kGroundLayer;
    g.AddComponent<BoxCollider>().size = {200, 1, 200};
    return g;
  }
};

TEST(EnemyBullets, ShotsTakeTheRingInTurnAndRestartABulletStillFlying) {
  Range r({0, 0, 500});  // out of reach: every bullet is still flying when its slot comes round
  std::vector<SceneObject*> bullets;
  BulletManagerEnemy& m = r.Manager(3, bullets);
  SceneObject& muzzle = r.s.Object("Muzzle", {0, 1, 0});
  r.s.Frame();
  EXPECT_EQ(m.totalBullets, 3) << "a ring of placed bullets is as large as its list";
  // The fourth shot comes back to slot 0, whose bullet has been flying since the first one.
  const int expected[] = {0, 1, 2, 0};
  for (int shot = 0; shot < 4; ++shot) {
    SCOPED_TRACE("shot " + std::to_string(shot));
    // Each shot has its own muzzle position and damage, so a reused bullet that kept its old
    // values would be found out.
    Vec3 at{float(shot), 1, 0};
    muzzle.transform().SetPosition(at);
    m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 10.f + float(shot));
    SceneObject& b = *bullets[size_t(expected[shot])];
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(b.transform().position(), at) << "placed at the muzzle, also when it was in flight";
    EXPECT_FLOAT_EQ(b.GetComponent<BulletControllerEnemy>()->damage, 10.f + float(shot));
    r.s.Frames(3);
  }
  // Four shots on a ring of three leave the next turn at 4 mod 3 = 1.
  EXPECT_EQ(m.bulletIndex, 1);
}

TEST(EnemyBullets, ABulletRecalledInFlightStartsItsTrailAfreshAtTheMuzzle) {
  Range r({0, 0, 500});  // out of reach: the bullet is still flying when its slot comes round
  std::vector<SceneObject*> bullets;
  BulletManagerEnemy& m = r.Manager(1, bullets);
  // As the rifle bullets are built: the trail on a child of the bullet.
  TrailRenderer& trail = r.s.Object("Trail", Vec3(0.f), &bullets[0]->transform()).AddComponent<TrailRenderer>();
  trail.time = 2;  // long enough that the flight's points would all still be alive
  SceneObject& muzzle = r.s.Object("Muzzle", {0, 1, 0});
  r.s.Frame();
  m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 10);
  r.s.Frames(30);  // half a second at 60 units a second
  // These two checks make sure that a long trail exists; without one the final check would pass
  // even if nothing had been cleared.
  ASSERT_GT(trail.pointCount(), 2);
  ASSERT_GT(trail.point(trail.pointCount() - 1).position.z, 20.f);
  m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 10);  // the same bullet, back at z 0
  r.s.Frame();
  ASSERT_GT(trail.pointCount(), 0);
  float farthest = 0;
  for (int i = 0; i < trail.pointCount(); ++i) farthest = std::max(farthest, trail.point(i).position.z);
  // One frame's flight is about a unit, so 3 leaves some room, while a point left from the first
  // flight could lie beyond 20.
  EXPECT_LT(farthest, 3.f) << "the trail streaks back to where the bullet had got to";
}

struct AimCase {
  float offset;
  Vec3 aimPoint;  // the tank stands at (0, 0, 40)
};

class EnemyBulletAim : public ::testing::TestWithParam<AimCase> {};

// With offset 5 the way from the muzzle at (3, 1, 0) to (0, 5, 40) is (-3, 4, 40). The bullet's
// forward is compared as a unit vector, but bulletDir must hold the full, unnormalised difference.
TEST_P(EnemyBulletAim, ABulletIsAimedOnceAtThePointOffsetAboveTheTarget) {
  Range r({0, 0, 40});
  std::vector<SceneObject*> bullets;
  BulletManagerEnemy& m = r.Manager(1, bullets);
  m.SetOffset(GetParam().offset);
  SceneObject& muzzle = r.s.Object("Muzzle", {3, 1, 0});
  r.s.Frame();
  m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 5);
  Vec3 want = glm::normalize(GetParam().aimPoint - Vec3(3, 1, 0));
  EXPECT_NEAR(glm::dot(bullets[0]->transform().forward(), want), 1.f, 1e-5f);
  EXPECT_NEAR(glm::length(m.bulletDir - (GetParam().aimPoint - Vec3(3, 1, 0))), 0.f, 1e-4f);
  // The tank goes to the far side of the muzzle, so a bullet that aimed again would turn right
  // round and the dot product would drop far below 1.
  r.tank->transform().SetPosition({0, 0, -40});  // the target moves; the bullet does not follow
  r.s.Frames(2);
  EXPECT_NEAR(glm::dot(bullets[0]->transform().forward(), want), 1.f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, EnemyBulletAim,
                         ::testing::Values(AimCase{5, {0, 5, 40}}, AimCase{0, {0, 0, 40}}, AimCase{1.5f, {0, 1.5f, 40}}));

TEST(EnemyBullets, ATemplateRingFillsOnePerFrameAfterItsDelayAndSkipsShotsUntilThen) {
  Range r;
  SceneObject& root = r.s.Object("Bullets", {0, 0, 0});
  auto& m = root.AddComponent<BulletManagerEnemy>();
  m.singleObject = true;
  m.totalBullets = 3;
  m.creationDelay = 0.1f;
  // The template has no parent, so finding the copies under the root below proves that the manager
  // put them there.
  m.theObject = &r.Bullet("Template", nullptr);
  SceneObject& muzzle = r.s.Object("Muzzle", {0, 1, 0});
  // Starts the manager, so the creation delay is counted from here.
  r.s.Frame();
  double started = r.s.Now();
  m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 5);
  EXPECT_EQ(m.bulletIndex, 0) << "a shot before the ring has a bullet is skipped and keeps its turn";
  r.s.Until(started + 0.1);
  std::vector<size_t> sizes;
  for (int f = 0; f < 4; ++f) {
    // The size is noted before each frame: the first copy is there when the delay is over, and the
    // fourth entry shows that filling stops at totalBullets.
    sizes.push_back(m.bullets.size());
    r.s.Frame();
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 2, 3, 3})) << "one copy per frame from the delay on";
  for (auto& b : m.bullets) {
    EXPECT_FALSE(b->activeSelf()) << "copies wait in the ring as the template was";
    EXPECT_EQ(b->transform().parent(), &root.transform());
  }
  // The skipped shot did not use up slot 0, so the first real shot takes it and moves the index on
  // to 1.
  m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 5);
  EXPECT_TRUE(m.bullets[0]->activeSelf());
  EXPECT_EQ(m.bulletIndex, 1);
}

struct StrikeCase {
  const char* what;
  bool ground;       // a ground slab lies in the way (below the muzzle, aimed down into it)
  float healthLeft;  // of the tank, after the strike
  bool ends;         // the bullet goes back to the ring with a hit effect
};

class EnemyBulletStrike : public ::testing::TestWithParam<StrikeCase> {};

// Runs one shot to its end or for 60 frames, about 60 units of flight, which is well past the
// tank's face at 27.5. A hit costs 100 of 1000 points, leaving 0.9.
TEST_P(EnemyBulletStrike, HurtsOnlyTheTankShowsItsHitAndEnds) {
  const StrikeCase& c = GetParam();
  Range r({0, 1, 30});
  if (c.ground) r.Ground();
  std::vector<SceneObject*> bullets;
  BulletManagerEnemy& m = r.Manager(1, bullets);
  m.SetOffset(0);
  SceneObject& muzzle = r.s.Object("Muzzle", {0, 1, 0});
  // The aim is an object of its own, so the tank can stand in the scene without being shot at.
  // Aimed at (0, -5, 10) from height 1, the bullet drops 6 over 10 and meets the ground near z
  // 1.7, long before the tank.
  SceneObject& aimAt = r.s.Object("AimPoint", c.ground ? Vec3(0, -5, 10) : Vec3(0, 1, 30));
  if (std::string(c.what) == "nothing") aimAt.transform().SetPosition({0, 40, 0});  // straight up into the sky
  r.s.Frame();
  m.ShootWithTheDamage(aimAt.transform(), muzzle.transform(), 100);
  Vec3 lastPos{0.f};
  for (int f = 0; f < 60 && bullets[0]->activeSelf(); ++f) {
    // Taken before the frame, so after the loop it holds the position at the start of the frame in
    // which the bullet ended.
    lastPos = bullets[0]->transform().position();
    r.s.Frame();
  }
  EXPECT_FLOAT_EQ(r.health->healthAmount, c.healthLeft);
  EXPECT_EQ(bullets[0]->activeSelf(), !c.ends);
  EXPECT_EQ(r.sparkObjects[0]->activeSelf(), c.ends);
  if (c.ends) {
    float gap = glm::length(r.sparkObjects[0]->transform().position() - lastPos);
    // Two steps of 1.2 units give 2.4, room for a frame in which the physics steps more than once.
    EXPECT_LT(gap, 60.f * 0.02f * 2.f) << "the effect shows where the bullet was, short of the surface";
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, EnemyBulletStrike,
                         ::testing::Values(StrikeCase{"tank", false, 0.9f, true},
                                           StrikeCase{"ground", true, 1.f, true},
                                           StrikeCase{"nothing", false, 1.f, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Fixes a limit of the ray check. Rays start at z 0, 10, 20 and so on and reach 2 units, so the
// wall between 6.9 and 7.1 falls between the first two. The tank's face at 51 is within reach from
// 50.
TEST(EnemyBullets, ABulletFasterThanItsRayPassesAThinWallInOneStep) {
  Range r({0, 1, 53.5f});  // its face at 51: the ray from the step at 50 reaches it
  std::vector<SceneObject*> bullets;
  BulletManagerEnemy& m = r.Manager(1, bullets);
  m.SetOffset(0);
  bullets[0]->GetComponent<BulletControllerEnemy>()->bulletspeed = 500;  // 10 units a step, ray 2
  // Has the tag, layer and health of a tank, so its full health at the end means that no ray found
  // it, not that the hit was filtered out.
  SceneObject& wall = r.s.Target("Wall", {0, 1, 7}, "Soldier", {4, 4, 0.2f});
  wall.layer = kTankLayer;
  auto& wallHealth = wall.AddComponent<HealthControllerPlayer>();
  SceneObject& muzzle = r.s.Object("Muzzle", {0, 1, 0});
  r.s.Frame();
  m.ShootWithTheDamage(r.tank->transform(), muzzle.transform(), 100);
  for (int f = 0; f < 30 && bullets[0]->activeSelf(); ++f) r.s.Frame();
  EXPECT_FLOAT_EQ(wallHealth.healthAmount, 1.f) << "the wall lay between the last position and the new ray's start";
  EXPECT_FLOAT_EQ(r.health->healthAmount, 0.9f);
}

// An enemy blast: a trigger sphere on the blast layer that is shown by activation.
struct Blast {
  Range r;
  SceneObject* blast = nullptr;
  AreaDamagerEnemy* damager = nullptr;
  std::vector<SceneObject*> tanks;
  // The range's own tank stands 300 units off, so that it does not use up any of the four
  // contacts.
  Blast() : r({0, 0, 300}) {
    blast = &r.s.Object("Blast", {0, 0, 0});
    blast->layer = kBlastLayer;
    auto& body = blast->AddComponent<PhysicsBody>();
    // Kinematic, so that the blast stays where it is put while soldiers overlap it.
    body.isKinematic = true;
    body.useGravity = false;
    auto& sphere = blast->AddComponent<SphereCollider>();
    sphere.radius = 5;
    sphere.isTrigger = true;
    damager = &blast->AddComponent<AreaDamagerEnemy>();
    damager->damage = 100;
    // Hidden until a test activates it, because the activation is what opens the damage window.
    blast->SetActive(false);
  }
  // A "Soldier" with its own health, out of reach until moved in.
  HealthControllerPlayer& Soldier(int i) {
    SceneObject& t = r.s.Target("Soldier" + std::to_string(i), {float(i) * 20, 0, -200}, "Soldier");
    t.layer = kTankLayer;
    tanks.push_back(&t);
    return t.AddComponent<HealthControllerPlayer>();
  }
};

TEST(EnemyBlast, DamagesAtMostFourSoldierContactsPerWindow) {
  Blast b;
  std::vector<HealthControllerPlayer*> hurt;
  for (int i = 0; i < 5; ++i) hurt.push_back(&b.Soldier(i));
  b.r.s.Frame();
  b.blast->SetActive(true);
  // Soldiers enter one by one, three frames apart, so it is known which is the fifth. All five are
  // in within 15 frames, about a quarter of a second, so the last is refused by the count and not
  // by the closing window.
  for (int i = 0; i < 5; ++i) {
    b.tanks[size_t(i)]->transform().SetPosition({0, 0, 0});
    b.r.s.Frames(3);
  }
  int damaged = 0;
  for (auto* h : hurt) damaged += h->healthAmount < 1.f;
  EXPECT_EQ(damaged, 4);
  EXPECT_FLOAT_EQ(hurt[4]->healthAmount, 1.f) << "the fifth contact of the window";
  EXPECT_FLOAT_EQ(hurt[0]->healthAmount, 0.9f);
  EXPECT_EQ(b.damager->howManyDamaged, 4);
}

struct WindowCase {
  double enterAt;  // seconds after the activation
  bool damaged;
};

class EnemyBlastWindow : public ::testing::TestWithParam<WindowCase> {};

// The times lie on both sides of one second, and the soldier is away from the blast until then, so
// the contact itself begins at the chosen moment.
TEST_P(EnemyBlastWindow, OnlyContactsInsideTheFirstSecondAreDamaged) {
  Blast b;
  HealthControllerPlayer& h = b.Soldier(0);
  b.r.s.Frame();
  b.blast->SetActive(true);
  double shown = b.r.s.Now();
  b.r.s.Until(shown + GetParam().enterAt);
  b.tanks[0]->transform().SetPosition({0, 0, 0});
  b.r.s.Frames(3);
  EXPECT_EQ(h.healthAmount < 1.f, GetParam().damaged);
}

INSTANTIATE_TEST_SUITE_P(Times, EnemyBlastWindow,
                         ::testing::Values(WindowCase{0.1, true}, WindowCase{0.9, true}, WindowCase{1.2, false}));

TEST(EnemyBlast, EachActivationOpensAFreshWindowWithAFreshCount) {
  Blast b;
  HealthControllerPlayer& h = b.Soldier(0);
  // The soldier stands in the middle all the time; each activation must therefore make a new
  // contact without any movement.
  b.tanks[0]->transform().SetPosition({0, 0, 0});
  b.r.s.Frame();
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE("showing " + std::to_string(showing));
    b.blast->SetActive(true);
    b.r.s.Frames(3);
    // Each showing costs one hit of 100 from 1000: 0.9 after the first and 0.8 after the second.
    EXPECT_NEAR(h.healthAmount, 1.f - 0.1f * float(showing), 1e-6f);
    EXPECT_EQ(b.damager->howManyDamaged, 1);
    // The blast is hidden about 0.55 seconds after it was shown, before its one-second window has
    // run out. A close left over from the second showing would fall about 0.4 seconds into the
    // third, before the check at 0.7.
    b.r.s.Until(b.r.s.Now() + 0.5);
    b.blast->SetActive(false);
    b.r.s.Frames(2);
  }
  b.blast->SetActive(true);
  b.r.s.Until(b.r.s.Now() + 0.7);
  EXPECT_TRUE(b.damager->isDamaging) << "the first showing's close does not cut the third window short";
  // Brings the third showing to 1.1 seconds, just past its own window.
  b.r.s.Until(b.r.s.Now() + 0.4);
  EXPECT_FALSE(b.damager->isDamaging);
  EXPECT_TRUE(b.blast->activeSelf()) << "closing the window leaves the blast to its owner";
}

TEST(EnemyBlast, PropsItTouchesStayWholeAndDoNotCount) {
  Blast b;
  SceneObject& crate = b.r.s.Target("Crate", {0, 0, -100}, "Prop");
  // On the layer that the other blast tests show the sphere to meet, so the layer is not what
  // spares the crate.
  crate.layer = kTankLayer;
  SceneObject& intact = b.r.s.Object("Intact", {0, 0, 0}, &crate.transform());
  SceneObject& pieces = b.r.s.Object("Pieces", {0, 0, 0}, &crate.transform());
  pieces.SetActive(false);
  auto& prop = crate.AddComponent<PropController>();
  prop.enableParent = &pieces;
  (void)intact;
  b.r.s.Frame();
  b.blast->SetActive(true);
  crate.transform().SetPosition({0, 0, 0});
  b.r.s.Frames(3);
  EXPECT_FALSE(pieces.activeSelf()) << "enemy fire does not break props";
  EXPECT_TRUE(crate.CompareTag("Prop"));
  EXPECT_EQ(b.damager->howManyDamaged, 0);
}

}  // namespace enemy_weapons_test
}  // namespace tl
