// Contact reports on small fixture scenes: trigger enter / stay / exit in the right steps,
// collision enter once per new contact, what ends a contact early, and layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace tl {
namespace physics_contact_test {

// One step is 0.02 s. The log entries carry the fixture's step number and not a time, so a report
// can be checked to the exact step.
constexpr float kStep = 0.02f;

// Writes "step kind other" for every report its object receives.
struct Recorder : Behaviour {
  // Entries in the order they arrive, such as "6 enter Ball". Tests compare whole lists, so an
  // extra or misplaced report fails as surely as a missing one.
  std::vector<std::string> log;
  // A copy of the latest collision, kept so its normal, point and velocity can be checked after
  // the callback. Trigger reports leave it alone.
  Collision last;
  // Points at a counter owned by the fixture and is read at each report. Left null, entries are
  // numbered -1.
  const int* step = nullptr;
  // Names the object that holds the other collider, which need not be the one with its body: a
  // sensor riding on a tank is logged as Sensor.
  void Note(const char* kind, Collider& other) {
    log.push_back(std::to_string(step ? *step : -1) + " " + kind + " " + other.object().name);
  }
  void OnTriggerEnter(Collider& c) override { Note("enter", c); }
  void OnTriggerStay(Collider& c) override { Note("stay", c); }
  void OnTriggerExit(Collider& c) override { Note("exit", c); }
  void OnCollisionEnter(const Collision& c) override {
    last = c;
    Note("hit", *c.collider);
  }
  // The spaces on both sides make the kind match as a whole word between the step number and the
  // name, so an object's name cannot be counted by mistake.
  int Count(const std::string& kind) const {
    int n = 0;
    for (auto& l : log) n += l.find(" " + kind + " ") != std::string::npos;
    return n;
  }
};

// Owns the scene and the step counter that the recorders read. Tests must advance time through
// Step or Steps, because calling scene.Frame directly would leave the numbers in the log behind.
struct ContactScene : ::testing::Test {
  Scene scene;
  int step = 0;
  ContactScene() { AddPhysics(scene); }

  // Gives the recorder the counter's address, not its value, so later entries carry the step of
  // their own time. One object may have several recorders.
  Recorder& Listen(SceneObject& o) {
    auto& r = o.AddComponent<Recorder>();
    r.step = &step;
    return r;
  }
  // Static only for as long as it has no body. Several tests add a PhysicsBody to the returned
  // object and so turn it into a crate.
  SceneObject& StaticBox(const char* name, Vec3 at, Vec3 size, bool trigger) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    auto& c = o.AddComponent<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    return o;
  }
  // A kinematic ball stays where the test puts it, which makes overlaps exact. A dynamic one also
  // needs its gravity switched off to stay in place.
  PhysicsBody& Ball(const char* name, Vec3 at, bool kinematic) {
    auto& o = scene.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<SphereCollider>().radius = 0.5f;
    auto& b = o.AddComponent<PhysicsBody>();
    b.isKinematic = kinematic;
    return b;
  }
  // The counter goes up before the frame, so reports from the nth frame carry n. A report made
  // between frames carries the number of the last one.
  void Step() {
    ++step;
    scene.Frame(kStep);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
};

// Builds the full log for one visit. Expected(6, 16, "Ball") gives "6 enter Ball", nine stays from
// 7 to 15 and "16 exit Ball". The exit step is the first one without overlap, and an exit right
// after the enter has no stays.
std::vector<std::string> Expected(int enterStep, int exitStep, const std::string& other) {
  std::vector<std::string> out{std::to_string(enterStep) + " enter " + other};
  for (int s = enterStep + 1; s < exitStep; ++s) out.push_back(std::to_string(s) + " stay " + other);
  out.push_back(std::to_string(exitStep) + " exit " + other);
  return out;
}

TEST_F(ContactScene, TriggerReportsEnterStayAndExitInTheRightSteps) {
  auto& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);  // spans x -1..1
  Recorder& zoneLog = Listen(zone);
  PhysicsBody& ball = Ball("Ball", {-3.1f, 0, 0}, true);
  Recorder& ballLog = Listen(ball.object());
  for (int k = 1; k <= 20; ++k) {
    // The target is worked out from k and not added up, so no rounding error grows. With a radius
    // of 0.5 the limit is |x| = 1.5, and the nearest positions, -1.6 and 1.4, keep 0.1 clear of
    // it.
    ball.MovePosition({-3.1f + 0.3f * k, 0, 0});
    Step();
  }
  // Step k puts the ball at -3.1 + 0.3k: it first overlaps at k = 6 (x -1.3) and last at k = 15 (x 1.4).
  EXPECT_EQ(zoneLog.log, Expected(6, 16, "Ball"));
  // Both sides must hear the same steps, each under the other's name.
  EXPECT_EQ(ballLog.log, Expected(6, 16, "Zone"));
}

TEST_F(ContactScene, TwoBodilessCollidersReportNothing) {
  auto& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  // The wall covers the right half of the zone and the other trigger the left half, so a trigger
  // overlaps both a solid and another trigger.
  auto& wall = StaticBox("Wall", {0.5f, 0, 0}, {1, 1, 1}, false);
  auto& other = StaticBox("OtherZone", {-0.5f, 0, 0}, {1, 1, 1}, true);
  Recorder& a = Listen(zone);
  Recorder& b = Listen(wall);
  Recorder& c = Listen(other);
  Steps(5);
  wall.transform().SetPosition({0.2f, 0, 0});  // moving a static collider does not make it a body
  Steps(5);
  EXPECT_TRUE(a.log.empty() && b.log.empty() && c.log.empty());
  // Goes further than the empty logs: the world must not even hold a contact for these pairs.
  EXPECT_EQ(scene.Get<PhysicsWorld>()->ContactCount(), 0u);
}

TEST_F(ContactScene, ReportsReachTheBodysObjectAsWellAsTheCollidersObject) {
  auto& wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1}, false);
  PhysicsBody& tank = Ball("Tank", {0, 0, 5}, true);
  auto& sensor = scene.CreateObject("Sensor", &tank.transform());
  // Two units ahead of the tank, so the sensor reaches the wall while the tank's own sphere,
  // spanning z 2 to 3 after the move, stays clear. All three logs below therefore come from the
  // sensor's contact.
  sensor.transform().SetLocalPosition({0, 0, -2});
  sensor.AddComponent<BoxCollider>().isTrigger = true;
  Recorder& tankLog = Listen(tank.object());
  Recorder& sensorLog = Listen(sensor);
  Recorder& wallLog = Listen(wall);
  Step();
  ASSERT_TRUE(sensorLog.log.empty()) << "the sensor starts 3 units from the wall";
  tank.MovePosition({0, 0, 2.5f});  // the sensor, riding on the tank, now overlaps the wall
  Step();
  EXPECT_EQ(sensorLog.log, std::vector<std::string>{"2 enter Wall"});
  EXPECT_EQ(tankLog.log, std::vector<std::string>{"2 enter Wall"});
  // The wall hears of the sensor by its own name and only once, although the tank's object hears
  // of the wall too.
  EXPECT_EQ(wallLog.log, std::vector<std::string>{"2 enter Sensor"});
}

TEST_F(ContactScene, CollidersOfOneBodyNeverReportEachOther) {
  PhysicsBody& tank = Ball("Tank", {0, 0, 0}, false);
  tank.useGravity = false;
  auto& sensor = scene.CreateObject("Sensor", &tank.transform());
  // The sensor sits on the tank's centre and overlaps its sphere fully. Listening on the tank is
  // enough, since reports for a child's collider also reach the body's object.
  sensor.AddComponent<BoxCollider>().isTrigger = true;
  Recorder& log = Listen(tank.object());
  Steps(5);
  EXPECT_TRUE(log.log.empty());
}

TEST_F(ContactScene, CollisionEnterFiresOncePerNewContact) {
  auto& ground = scene.CreateObject("Ground");
  ground.AddComponent<GroundCollider>();
  Recorder& groundLog = Listen(ground);
  auto& box = scene.CreateObject("Box");
  box.transform().SetPosition({0, 2, 0});
  box.AddComponent<BoxCollider>();
  auto& body = box.AddComponent<PhysicsBody>();
  Recorder& boxLog = Listen(box);
  // The 1.5 m fall takes about 0.55 s of these 3 s. The rest is time on the ground, where a
  // contact lost and found again would log a second hit.
  Steps(150);
  ASSERT_EQ(boxLog.Count("hit"), 1) << "landing and resting is one contact";
  EXPECT_EQ(groundLog.Count("hit"), 1);
  EXPECT_NEAR(boxLog.last.normal.y, 1.f, 1e-3f) << "the normal points from the ground towards the box";
  // Each side gets the normal pointing towards itself, so the ground's copy is the box's reversed.
  EXPECT_NEAR(groundLog.last.normal.y, -1.f, 1e-3f);
  EXPECT_NEAR(boxLog.last.point.y, 0.f, 0.1f);
  // This is the other side's velocity minus one's own. The box lands at about -5.4 m/s, so it sees
  // the ground coming at +5.4.
  EXPECT_GT(boxLog.last.relativeVelocity.y, 4.f) << "the ground comes up at the falling box";
  // The ground has no body, so the box must get null here and test for it before use. The ground's
  // copy names the box's body and object.
  EXPECT_EQ(boxLog.last.body, nullptr);
  EXPECT_EQ(groundLog.last.body, &body);
  EXPECT_EQ(groundLog.last.object, &box);

  // MovePosition keeps the velocity of a dynamic body, but the box is at rest by now, so it drops
  // again from 2 as it did the first time.
  body.MovePosition({0, 2, 0});  // lift it: the contact ends, and the next landing is a new one
  Steps(150);
  EXPECT_EQ(boxLog.Count("hit"), 2);
  EXPECT_EQ(groundLog.Count("hit"), 2);
}

TEST_F(ContactScene, APushedBodyStaysInOneContact) {
  auto& ground = scene.CreateObject("Ground");
  ground.AddComponent<GroundCollider>();
  auto& pusherObj = scene.CreateObject("Pusher");
  pusherObj.transform().SetPosition({-2, 0.5f, 0});
  pusherObj.AddComponent<BoxCollider>();
  auto& pusher = pusherObj.AddComponent<PhysicsBody>();
  pusher.isKinematic = true;
  // Made as a static box and given a body on the next line, so it is dynamic before the first
  // step.
  auto& crate = StaticBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, false);
  crate.AddComponent<PhysicsBody>();
  Recorder& crateLog = Listen(crate);
  Steps(20);
  for (int i = 0; i < 150; ++i) {
    // Goes 6 m in all at 2 m/s. The gap of 1 closes after 25 moves, so the crate is pushed for
    // about 125 steps in which the contact must not break and start again.
    pusher.MovePosition(pusher.position() + Vec3(0.04f, 0, 0));
    Step();
  }
  int fromPusher = 0;
  // The crate also hits the ground, so Count("hit") would be too high. Only hits naming the pusher
  // matter here.
  for (auto& l : crateLog.log) fromPusher += l.find("hit Pusher") != std::string::npos;
  EXPECT_EQ(fromPusher, 1) << ::testing::PrintToString(crateLog.log);
}

TEST_F(ContactScene, ASleepingBodyInsideATriggerKeepsStaying) {
  auto& ground = scene.CreateObject("Ground");
  ground.AddComponent<GroundCollider>();
  auto& zone = StaticBox("Zone", {0, 1, 0}, {4, 4, 4}, true);
  Recorder& zoneLog = Listen(zone);
  auto& box = StaticBox("Box", {0, 0.5f, 0}, {1, 1, 1}, false);
  auto& body = box.AddComponent<PhysicsBody>();
  // Six seconds, long enough for the box to settle and sleep. It stays inside the zone, which
  // spans y -1 to 3.
  Steps(300);
  ASSERT_TRUE(body.IsSleeping());
  int stays = zoneLog.Count("stay");
  Steps(10);
  // One stay for each of the ten steps, though a sleeping body no longer moves. Reports tied to
  // movement would stop here.
  EXPECT_EQ(zoneLog.Count("stay"), stays + 10);
  EXPECT_EQ(zoneLog.Count("exit"), 0);
}

// A kinematic ball sits inside a static trigger zone; each case ends the contact another way.
struct EndingCase {
  const char* name;
  // Ends the contact from outside a step. Only the case that destroys the ball uses the scene.
  std::function<void(SceneObject& zone, PhysicsBody& ball, Scene& scene)> act;
  bool reportedAtOnce;                  // before any further step
  std::vector<std::string> zoneHears;  // after the action (and one frame)
  // Empty where the act deactivates or destroys the ball itself, as its recorder is no longer
  // active to hear the exit.
  std::vector<std::string> ballHears;
};

// Each case lets the ball settle in the zone, clears both logs, runs its act and compares at once
// or after the next frames. Calls such as SetEnabled, SetTrigger and SetActive report immediately,
// while a written field or a destroyed object shows up only in a frame.
TEST_F(ContactScene, AContactEndedEarlyReportsItsExitAtOnceToWhatIsStillActive) {
  const EndingCase cases[] = {
      {"zone collider disabled", [](SceneObject& z, PhysicsBody&, Scene&) { z.GetComponent<Collider>()->SetEnabled(false); },
       true, {"exit Ball"}, {"exit Zone"}},
      {"ball collider disabled", [](SceneObject&, PhysicsBody& b, Scene&) { b.GetComponent<Collider>()->SetEnabled(false); },
       true, {"exit Ball"}, {"exit Zone"}},
      {"zone made solid", [](SceneObject& z, PhysicsBody&, Scene&) { z.GetComponent<Collider>()->SetTrigger(false); },
       true, {"exit Ball"}, {"exit Zone"}},
      {"zone's isTrigger written", [](SceneObject& z, PhysicsBody&, Scene&) { z.GetComponent<Collider>()->isTrigger = false; },
       false, {"exit Ball"}, {"exit Zone"}},
      {"ball deactivated", [](SceneObject&, PhysicsBody& b, Scene&) { b.object().SetActive(false); },
       true, {"exit Ball"}, {}},
      {"zone deactivated", [](SceneObject& z, PhysicsBody&, Scene&) { z.SetActive(false); },
       true, {}, {"exit Zone"}},
      // A destroyed object stays in the world until the end of the frame: the zone hears it
      // stay in that frame's step, then leave when it is removed.
      {"ball destroyed", [](SceneObject&, PhysicsBody& b, Scene& s) { s.Destroy(b.object()); },
       false, {"stay Ball", "exit Ball"}, {}},
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    AddPhysics(s);
    auto& zone = s.CreateObject("Zone");
    // Zone and ball both stay at the origin, so they overlap from the first frame without being
    // moved.
    zone.AddComponent<BoxCollider>().size = Vec3(4.f);
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.AddComponent<Recorder>();
    auto& ballObj = s.CreateObject("Ball");
    ballObj.AddComponent<SphereCollider>();
    auto& ball = ballObj.AddComponent<PhysicsBody>();
    ball.isKinematic = true;
    auto& ballLog = ballObj.AddComponent<Recorder>();
    // The destroy case removes the ball at the end of a frame, after which ballObj, ball and
    // ballLog may not be used. The Ref tells whether the object still exists.
    Ref<SceneObject> ballRef(&ballObj);
    for (int i = 0; i < 3; ++i) s.Frame(kStep);
    ASSERT_EQ(zoneLog.Count("enter"), 1);
    // Drops the enter and stays of the first three frames, so the logs hold only what the act
    // brings about.
    zoneLog.log.clear();
    ballLog.log.clear();
    c.act(zone, ball, s);
    // These recorders have no step counter, so an entry reads "-1 exit Ball" and is cut to "exit
    // Ball" for the comparison.
    auto strip = [](std::vector<std::string> l) {
      for (auto& e : l) e = e.substr(e.find(' ') + 1);  // drop the step number
      return l;
    };
    if (c.reportedAtOnce) {
      EXPECT_EQ(strip(zoneLog.log), c.zoneHears);
      EXPECT_EQ(strip(ballLog.log), c.ballHears);
    } else {
      // For the delayed cases, nothing may be heard until a frame has run.
      EXPECT_TRUE(zoneLog.log.empty() && ballLog.log.empty());
    }
    // The first frame delivers the delayed reports, and the second would reveal a repeated exit or
    // a stray stay.
    s.Frame(kStep);
    s.Frame(kStep);
    EXPECT_EQ(strip(zoneLog.log), c.zoneHears) << "exactly one exit, and nothing after it";
    // The order of the tests matters: ballLog lives on the ball and may be read only once the Ref
    // shows the object is there.
    if (ballRef && ballRef->activeInHierarchy()) {  // a destroyed ball is gone by now
      EXPECT_EQ(strip(ballLog.log), c.ballHears);
    }
  }
}

// A body switched between kinematic and dynamic where it stands has its pairs judged again at
// once, though its box does not move: a ball held in a zone stays in it, with no exit and enter.
TEST_F(ContactScene, ABodySwitchedKinematicWhereItStandsStaysInItsZone) {
  auto& zone = StaticBox("Zone", {0, 0, 0}, {4, 4, 4}, true);
  Recorder& zoneLog = Listen(zone);
  PhysicsBody& ball = Ball("Ball", {0, 0, 0}, true);
  // Without this the ball would start to fall during its dynamic steps, and the test is about a
  // body that doesn't move.
  ball.useGravity = false;
  Steps(3);
  ASSERT_EQ(zoneLog.Count("enter"), 1);
  ball.SetKinematic(false);
  Steps(3);
  ball.SetKinematic(true);
  Steps(3);
  EXPECT_EQ(zoneLog.Count("enter"), 1);
  EXPECT_EQ(zoneLog.Count("exit"), 0);
  // Nine steps make one enter and eight stays. A switch that dropped the pair would cost a stay
  // and add an exit and an enter.
  EXPECT_EQ(zoneLog.Count("stay"), 8) << "one in every step after the first";
}

TEST_F(ContactScene, ATriggerSwitchedBackOnReportsEnterAgain) {
  auto& zone = StaticBox("Flame", {0, 0, 0}, {4, 4, 4}, true);
  PhysicsBody& ball = Ball("Soldier", {0, 0, 0}, true);
  Recorder& log = Listen(ball.object());
  Steps(2);
  // Every round spends one step off and one step on. The first enter comes from the two steps
  // above and the other three from here, so there is one more enter than exits.
  for (int i = 0; i < 3; ++i) {
    zone.SetActive(false);
    Step();
    zone.SetActive(true);
    Step();
  }
  EXPECT_EQ(log.Count("enter"), 4) << "each activation counts as entering";
  EXPECT_EQ(log.Count("exit"), 3);
}

// A pooled blast (a trigger riding on a kinematic body) shot after shot: switched on, it reports
// what it overlaps and rays see it; switched off, it leaves its contacts at once with exits and
// no query sees it. The world keeps its Bullet objects all along, parked while it is off, so a
// shot makes nothing anew in Bullet.
TEST_F(ContactScene, APooledBlastKeepsItsBulletObjectsShotAfterShot) {
  auto* world = scene.Get<PhysicsWorld>();
  auto& crate = StaticBox("Crate", {0, 0.5f, 0}, {1, 1, 1}, false);
  auto& crateBody = crate.AddComponent<PhysicsBody>();
  // The crate is dynamic and weightless, so it would drift if the blast pushed it, and the exact
  // position check at the end would see it.
  crateBody.useGravity = false;
  Recorder& crateLog = Listen(crate);
  auto& blast = scene.CreateObject("Blast");
  auto& sphere = blast.AddComponent<SphereCollider>();
  sphere.radius = 2;
  sphere.isTrigger = true;
  auto& body = blast.AddComponent<PhysicsBody>();
  body.isKinematic = true;
  Recorder& blastLog = Listen(blast);
  blast.SetActive(false);
  // One step while the blast is off, so the first shot too is a switch from off to on.
  Step();
  std::vector<Collider*> found;
  int objects = 0;
  for (int shot = 1; shot <= 4; ++shot) {
    SCOPED_TRACE(shot);
    // Gives -0.3, 0, 0.3 and 0.6, a new place for each shot, so a blast left where it last was
    // would be noticed. The radius of 2 reaches the crate from all four.
    float x = 0.3f * float(shot - 2);
    // Moved while it is off, so switching on has to bring the new place with it, before the step.
    blast.transform().SetPosition({x, 0.5f, 0});
    blast.SetActive(true);
    Step();
    EXPECT_EQ(crateLog.Count("enter"), shot);
    EXPECT_EQ(blastLog.Count("enter"), shot);
    RaycastHit hit;
    // The ray runs at y = 2.2, above the crate's top at 1 and 1.7 above the blast's centre, so
    // only the blast can be hit. It enters the sphere sqrt(4 - 1.7 * 1.7) = 1.054 before the
    // centre: at x = -1.354 on the first shot.
    ASSERT_TRUE(world->Raycast({-10, 2.2f, 0}, {1, 0, 0}, 20.f, PhysicsWorld::kAllLayers, hit));
    EXPECT_EQ(hit.object, &blast);
    EXPECT_NEAR(hit.point.x, x - std::sqrt(4.f - 1.7f * 1.7f), 1e-3f) << "where the blast is this time";
    EXPECT_EQ(world->OverlapSphere({x, 2.3f, 0}, 0.1f, PhysicsWorld::kAllLayers, found), 1);
    // The count is taken with the first shot active. From then on it must be the same on and off,
    // which shows that nothing is made or removed between shots.
    if (shot == 1) objects = world->BulletObjectCount();
    EXPECT_EQ(world->BulletObjectCount(), objects);

    blast.SetActive(false);
    EXPECT_EQ(crateLog.Count("exit"), shot) << "at once";
    // Asked before the next step, so switching off must hide the blast from queries by itself.
    EXPECT_FALSE(world->Raycast({-10, 2.2f, 0}, {1, 0, 0}, 20.f, PhysicsWorld::kAllLayers));
    EXPECT_EQ(world->OverlapSphere({x, 2.3f, 0}, 0.1f, PhysicsWorld::kAllLayers, found), 0);
    Steps(3);
    EXPECT_EQ(crateLog.Count("exit"), shot);
    // Each shot lasts one step, which is its enter, so a stay could only come from a blast still
    // touching while it is off.
    EXPECT_EQ(crateLog.Count("stay"), 0) << "nothing overlaps the crate while the blast is off";
    EXPECT_EQ(world->ContactCount(), 0u);
    EXPECT_EQ(world->BulletObjectCount(), objects) << "the blast's objects stay, parked";
  }
  EXPECT_EQ(crate.transform().position(), Vec3(0, 0.5f, 0)) << "nothing ever pushed the crate";
}

TEST_F(ContactScene, ASolidMadeATriggerLetsTheBodyInAndReportsIt) {
  auto& floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
  Recorder& floorLog = Listen(floor);
  // Its bottom is 0.1 above the floor's top at y = 0, so it lands softly and soon rests with its
  // centre at 0.5.
  auto& box = StaticBox("Box", {0, 0.6f, 0}, {1, 1, 1}, false);
  box.AddComponent<PhysicsBody>();
  Steps(60);
  ASSERT_EQ(floorLog.Count("hit"), 1);
  ASSERT_NEAR(box.transform().position().y, 0.5f, 0.02f);
  floor.GetComponent<Collider>()->SetTrigger(true);
  Steps(10);
  // Ten steps from rest fall 9.81 * 0.02 * 0.02 * 55 = 0.216 m, which leaves the box at about
  // 0.28. With a single step lost it would be at about 0.32, so the resting box has to start
  // falling at once.
  EXPECT_LT(box.transform().position().y, 0.3f) << "it falls into the floor";
  // The pair was already touching as solids, yet the change of kind counts as a new trigger
  // contact, and the old hit is not repeated.
  EXPECT_EQ(floorLog.Count("enter"), 1);
  EXPECT_EQ(floorLog.Count("hit"), 1);
}

TEST_F(ContactScene, IgnoredLayerPairsNeitherTouchNorReport) {
  auto* world = scene.Get<PhysicsWorld>();
  world->SetLayerName(8, "Debris");
  world->SetLayerName(9, "Sensors");
  // Layer 8 is cut off from the default layer 0 and from 9 only. The crate stays on layer 0, so it
  // lands on the ground and is seen by the zone.
  world->IgnoreLayerCollision(8, 0);
  world->IgnoreLayerCollision(8, 9);
  auto& ground = scene.CreateObject("Ground");
  ground.AddComponent<GroundCollider>();
  auto& zone = StaticBox("Zone", {5, 0, 0}, {2, 2, 2}, true);
  // Set after the collider was added but before the first step, in time for the pair filter. The
  // debris below does the same.
  zone.layer = 9;
  Recorder& zoneLog = Listen(zone);
  auto& debris = StaticBox("Debris", {0, 1, 0}, {1, 1, 1}, false);
  debris.layer = 8;
  debris.AddComponent<PhysicsBody>();
  Recorder& debrisLog = Listen(debris);
  auto& crate = StaticBox("Crate", {3, 1, 0}, {1, 1, 1}, false);
  crate.AddComponent<PhysicsBody>();
  Steps(60);
  // 1.2 s of free fall is about 7 m, so debris that nothing stops ends near y = -6.
  EXPECT_LT(debris.transform().position().y, -3.f) << "debris falls through the default-layer ground";
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "the crate does not";
  EXPECT_TRUE(debrisLog.log.empty());
  // Sensors ignore debris but not crates.
  debris.GetComponent<PhysicsBody>()->isKinematic = true;
  // Inside the zone, which spans x 4 to 6. Being kinematic now, the debris and the crate stay
  // where they are put and don't fall on through.
  debris.transform().SetPosition({5, 0, 0});
  crate.GetComponent<PhysicsBody>()->isKinematic = true;
  crate.transform().SetPosition({5.5f, 0, 0});
  Steps(2);
  // The first of the two steps has the number step - 1. The list is compared whole, so a single
  // entry about the debris, which overlaps the zone as well, would fail it.
  EXPECT_EQ(zoneLog.log, (std::vector<std::string>{std::to_string(step - 1) + " enter Crate",
                                                    std::to_string(step) + " stay Crate"}));
  // Letting the pair touch again takes effect at the next step.
  world->IgnoreLayerCollision(8, 9, false);
  Steps(1);
  // Neither object has moved since, so only the changed layer rule can bring this report. The
  // world must look at the pair again without waiting for motion.
  EXPECT_NE(std::find(zoneLog.log.begin(), zoneLog.log.end(), std::to_string(step) + " enter Debris"),
            zoneLog.log.end())
      << "the debris enters at the very next step";
  // One enter for the crate and one for the debris: allowing the pair must not make the crate
  // enter again.
  EXPECT_EQ(zoneLog.Count("enter"), 2);
}

TEST_F(ContactScene, OnlyActiveEnabledComponentsHear) {
  auto& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  Recorder& on = Listen(zone);
  // A second recorder on the same object. With only this one disabled, the test shows that hearing
  // is decided for each component and not for the object as a whole.
  Recorder& off = Listen(zone);
  off.SetEnabled(false);
  Ball("Ball", {0, 0, 0}, true);
  Steps(3);
  EXPECT_EQ(on.Count("enter"), 1);
  EXPECT_TRUE(off.log.empty());
}

}  // namespace physics_contact_test
}  // namespace tl
