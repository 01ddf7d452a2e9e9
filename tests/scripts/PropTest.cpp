// Destructible props: the player's blast and the tank's ram burst them into pieces thrown from the
// right centre, enemy fire does not, and the pieces freeze five seconds later.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ai/NavMeshObstacle.h"
#include "engine/physics/Collision.h"
#include "engine/physics/GroundCollider.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/PieceController.h"
#include "scripts/PropController.h"
#include "tests/scripts/CombatScene.h"

namespace tl {
namespace prop_test {

// A crate at `at` whose pieces sit at the given offsets from it, under an inactive parent.
struct Prop {
  SceneObject* root = nullptr;
  PropController* prop = nullptr;
  MeshRenderer* model = nullptr;
  BoxCollider* collider = nullptr;
  NavMeshObstacle* obstacle = nullptr;
  SceneObject* pieces = nullptr;
  SceneObject* rubble = nullptr;  // the optional object hidden at the burst
  std::vector<PhysicsBody*> parts;

  // Intact and Burst are not opposites: a prop that has changed just some of its parts satisfies
  // neither, so a half-done burst fails whichever one a test expects.
  bool Intact() const {
    return model->enabled() && collider->enabled() && !pieces->activeSelf() && obstacle->enabled() &&
           rubble->activeSelf();
  }
  bool Burst() const {
    return !model->enabled() && !collider->enabled() && pieces->activeSelf() && !obstacle->enabled() &&
           !rubble->activeSelf();
  }
};

// Builds the prop fully wired. The result holds plain pointers into the scene, so it can be copied
// freely but must not be used after s is gone.
Prop MakeProp(CombatScene& s, Vec3 at, const std::vector<Vec3>& pieceOffsets, float force, Vec3 offset = Vec3(0.f)) {
  Prop p;
  p.root = &s.Object("Crate", at);
  p.root->tag = "Prop";
  p.collider = &p.root->AddComponent<BoxCollider>();
  p.collider->size = Vec3(2.f);
  p.obstacle = &p.root->AddComponent<NavMeshObstacle>();
  p.model = &s.Object("Intact", at, &p.root->transform()).AddComponent<MeshRenderer>();
  p.rubble = &s.Object("Decal", at, &p.root->transform());
  p.pieces = &s.Object("Pieces", at, &p.root->transform());
  for (size_t i = 0; i < pieceOffsets.size(); ++i) {
    SceneObject& piece = s.Object("Piece" + std::to_string(i), at + pieceOffsets[i], &p.pieces->transform());
    piece.layer = 14;
    auto& body = piece.AddComponent<PhysicsBody>();
    // With a mass of 0.5, a force of 5 becomes a speed of 10.
    body.mass = 0.5f;
    piece.AddComponent<BoxCollider>().size = Vec3(0.2f);
    p.parts.push_back(&body);
  }
  // The pieces are hidden before the controller is added, so it starts out with an unbroken prop.
  p.pieces->SetActive(false);
  p.prop = &p.root->AddComponent<PropController>();
  p.prop->_renderer = p.model;
  p.prop->colliders = {p.collider};
  for (auto* b : p.parts) p.prop->rayfireParts.push_back(b);
  p.prop->force = force;
  p.prop->offset = offset;
  p.prop->enableParent = p.pieces;
  p.prop->disableParent = p.rubble;
  p.prop->navMeshObstacle = p.obstacle;
  return p;
}

// Pieces far apart so that they never touch each other; mass 0.5.
const std::vector<Vec3> kSpread{{3, 0, 0}, {0, 4, 0}, {0, 0, -5}, {-3, 3, 0}};

TEST(Prop, EnemyBlastLeavesItIntact) {
  CombatScene s;
  Prop p = MakeProp(s, {0, 0, 0}, kSpread, 5);
  s.Frames(3);
  p.prop->Explode(true);
  EXPECT_TRUE(p.Intact());
  // The wait runs past the five seconds after which pieces freeze, so a burst that came late would
  // be seen too.
  s.Until(6.0);
  EXPECT_TRUE(p.Intact());
}

// A ram uses the tank's place and a blast uses the offset. The ram case still sets an offset of 9
// upwards, so that a ram wrongly measured from the prop's own centre would throw the pieces in
// visibly different directions.
struct BurstCase {
  const char* name;
  bool byRam;
  Vec3 tank;    // where the ramming tank stands
  Vec3 offset;  // the prop's blast centre offset
  float force;
};

class PropBurst : public ::testing::TestWithParam<BurstCase> {};

TEST_P(PropBurst, ThrowsEachPieceFromTheCentre) {
  const BurstCase& c = GetParam();
  CombatScene s;
  Vec3 at{10, 0, 20};
  Prop p = MakeProp(s, at, kSpread, c.force, c.offset);
  SceneObject& tank = s.Object("Tank", c.tank);
  s.Frames(3);
  ASSERT_TRUE(p.Intact());
  if (c.byRam) p.prop->ExplodeWithHit(tank.transform());
  else p.prop->Explode(false);
  EXPECT_TRUE(p.Burst());
  std::vector<Vec3> before;
  // The places are noted before the step, because the step itself moves the pieces and would tilt
  // the expected directions.
  for (auto* b : p.parts) before.push_back(b->transform().position());
  float dt = s.scene().time.fixedDeltaTime;
  s.scene().Frame(dt);  // one physics step
  // A ram pushes from 2 below the tank: {6, 1, 20} gives {6, -1, 20}. The piece at {13, 0, 20}
  // then lies {7, 1, 0} away and, at 3 / 0.5 = 6, should leave at about {5.94, 0.85, 0}.
  Vec3 centre = c.byRam ? c.tank - Vec3(0, 2, 0) : at + c.offset;
  for (size_t i = 0; i < p.parts.size(); ++i) {
    // measure from where the piece stood when it was pushed
    Vec3 d = before[i] - centre;
    PhysicsBody& b = *p.parts[i];
    // One step of gravity is taken out, leaving the speed that the push alone gave.
    Vec3 v = b.velocity() - Vec3(0, -9.81f * dt, 0);
    // Distance does not weaken the push; it only sets the direction. In the offset case the piece
    // 4 above the prop sits right on the centre, where there is no direction to normalise, so no
    // push is expected.
    Vec3 expected = glm::length(d) > 1e-3f ? glm::normalize(d) * (c.force / b.mass) : Vec3(0.f);
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_NEAR(v.x, expected.x, 0.1f);
    EXPECT_NEAR(v.y, expected.y, 0.1f);
    EXPECT_NEAR(v.z, expected.z, 0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PropBurst,
    ::testing::Values(BurstCase{"BlastFromTheCentre", false, {0, 0, 0}, {0, 0, 0}, 5},
                      BurstCase{"BlastFromTheOffsetCentre", false, {0, 0, 0}, {0, 4, 0}, 5},
                      BurstCase{"RamFromBelowTheTank", true, {6, 1, 20}, {0, 9, 0}, 3},
                      BurstCase{"NoForceJustDrops", false, {0, 0, 0}, {0, 0, 0}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Prop, PieceAtTheCentreGetsNoPush) {
  CombatScene s;
  // The offset puts the centre exactly on the first piece. Normalising that zero distance would
  // give speeds that are not numbers, and the checks below would fail on them.
  Prop p = MakeProp(s, {0, 0, 0}, {{0, 1, 0}, {2, 1, 0}}, 5, {0, 1, 0});
  s.Frames(3);
  p.prop->Explode(false);
  s.scene().Frame(s.scene().time.fixedDeltaTime);
  Vec3 v = p.parts[0]->velocity();
  EXPECT_NEAR(v.x, 0.f, 1e-4f);
  EXPECT_NEAR(v.z, 0.f, 1e-4f);
  EXPECT_NEAR(v.y, -9.81f * s.scene().time.fixedDeltaTime, 0.01f) << "it only falls";
  EXPECT_NEAR(p.parts[1]->velocity().x, 10.f, 0.1f) << "while its neighbour flies off";
}

TEST(Prop, UnhittablePropBurstsByBlastButNotByRam) {
  CombatScene s;
  Prop p = MakeProp(s, {0, 0, 0}, kSpread, 5);
  p.prop->unhittable = true;
  SceneObject& tank = s.Object("Tank", {0, 0, -3});
  s.Frames(3);
  // The ram comes first, while the prop is still whole; the blast afterwards shows that the flag
  // stops rams alone and leaves the prop able to burst.
  p.prop->ExplodeWithHit(tank.transform());
  EXPECT_TRUE(p.Intact());
  s.Frames(3);
  p.prop->Explode(false);
  EXPECT_TRUE(p.Burst());
}

TEST(Prop, EveryPieceIsFrozenFiveSecondsAfterTheBurst) {
  CombatScene s;
  Prop p = MakeProp(s, {0, 50, 0}, kSpread, 5);  // high up: still falling at five seconds
  s.Frames(3);
  double t0 = s.Now();
  p.prop->Explode(false);
  s.Until(t0 + 4.95);
  for (auto* b : p.parts) {
    EXPECT_FALSE(b->isKinematic);
    // The pieces must still be moving shortly before the mark, so that the stillness found later
    // comes from the freeze and not from their having come to rest.
    EXPECT_GT(glm::length(b->velocity()), 1.f);
  }
  s.Until(t0 + 5.0);
  std::vector<Vec3> where;
  for (auto* b : p.parts) {
    EXPECT_TRUE(b->isKinematic);
    where.push_back(b->transform().position());
  }
  // Positions are compared exactly, without a tolerance: a frozen piece must not drift at all over
  // these frames.
  s.Frames(20);
  for (size_t i = 0; i < p.parts.size(); ++i) EXPECT_EQ(p.parts[i]->transform().position(), where[i]);
}

// Notes when its piece first touched the ground.
struct GroundWatch : Behaviour {
  // Negative means not yet landed; the test's waiting loop relies on this.
  double firstGround = -1;
  int groundTouches = 0;
  void OnCollisionEnter(const Collision& c) override {
    if (!c.object || !c.object->CompareTag("Ground")) return;
    ++groundTouches;
    if (firstGround < 0) firstGround = scene().time.time;
  }
};

TEST(Piece, FreezesFiveSecondsAfterItFirstTouchesTheGround) {
  CombatScene s;
  SceneObject& ground = s.Object("Ground");
  ground.tag = "Ground";
  ground.AddComponent<GroundCollider>();
  SceneObject& piece = s.Object("Piece", {0, 2, 0});
  auto& body = piece.AddComponent<PhysicsBody>();
  auto& collider = piece.AddComponent<BoxCollider>();
  collider.size = Vec3(0.5f);
  piece.AddComponent<PieceController>();
  auto& watch = piece.AddComponent<GroundWatch>();

  while (watch.firstGround < 0 && s.Now() < 3) s.Frame();
  ASSERT_GE(watch.firstGround, 0) << "the piece never landed";
  s.Frame();
  // With 5 upwards the piece is back down after about 2 * 5 / 9.81 = 1 s. Had that landing
  // restarted the count, the freeze would come near 6 s and the check at 5 s would fail.
  body.SetVelocity({0, 5, 1});  // a hop: it lands again, and that later contact changes nothing
  s.Until(watch.firstGround + 4.9);
  // Confirms that the second landing really happened, without which the hop would test nothing.
  EXPECT_GE(watch.groundTouches, 2);
  EXPECT_NE(piece.GetComponent<PieceController>(), nullptr);
  EXPECT_FALSE(body.isKinematic);
  s.Until(watch.firstGround + 5.0);
  EXPECT_TRUE(body.isKinematic);
  EXPECT_FALSE(collider.enabled());
  EXPECT_EQ(piece.GetComponent<PieceController>(), nullptr) << "the controller removes itself";
  EXPECT_TRUE(piece.activeSelf()) << "the piece itself stays";
}

TEST(Piece, ContactWithAnythingButGroundDoesNotFreezeIt) {
  CombatScene s;
  SceneObject& floor = s.Object("Floor");
  floor.AddComponent<GroundCollider>();  // solid, but not tagged "Ground"
  SceneObject& piece = s.Object("Piece", {0, 1, 0});
  auto& body = piece.AddComponent<PhysicsBody>();
  piece.AddComponent<BoxCollider>().size = Vec3(0.5f);
  piece.AddComponent<PieceController>();
  // The piece lands in under half a second, so five seconds after the contact are long over by
  // now; had this floor counted as ground, the piece would be frozen.
  s.Until(8.0);
  EXPECT_FALSE(body.isKinematic);
  EXPECT_NE(piece.GetComponent<PieceController>(), nullptr);
}

}  // namespace prop_test
}  // namespace tl
