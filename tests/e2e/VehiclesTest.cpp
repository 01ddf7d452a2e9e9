// The battlefield's vehicles played headless on the real game scene with an idle tank at its start
// point: a carrier that the drill range places, the jeep that is the first enemy of level 1 and the
// anti-tank gun that is the first of level 3 (the seed fixes who comes when and where; levels 1 and
// 3 send no helicopter, so the scripted blow lands on that first enemy).
#include <cmath>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace vehicles_test {

// Ends with a newline so that further timed lines can be appended to it, as the kill, lose and
// drill scripts below do.
const char* kPlay = "0.2 call GameManager.PlayBtn\n";

// One run of the game scene at `level` for `seconds`, returning the watched values.
nlohmann::json Sample(int level, double seconds, const std::vector<std::string>& watches,
                      const std::string& input = kPlay) {
  // A run can't be looked at halfway, so a sample at another time is a whole new run of the same
  // script. Tests that compare two samples therefore rely on runs repeating exactly.
  GameRun run("vehicles");
  run.Veteran({{"currentLevel", level}}).Input(input);
  for (auto& w : watches) run.Watch(w);
  run.Play(seconds);
  // An EXPECT, because gtest's ASSERT macros can't be used in a function that returns a value.
  // After a failed run the code still goes on to the report, and at() throws if that has no
  // "watch" entry.
  EXPECT_EQ(run.exitCode(), 0) << run.Output();
  return run.report().at("watch");
}

// Distance over the ground: x and z count, the height at index 1 does not. A carrier at z -20 is
// thus 40 from a tank at z -60 whatever their heights.
double Flat(const nlohmann::json& a, const nlohmann::json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}
// Stands in for the tank's position in tests that leave it idle; a test that drives the tank has
// to watch its real position instead.
const nlohmann::json kTankStart = {0.0, 0.6, -60.0};
// Indexed by a vehicle's currentPoint, so the order matters: point 2 is (80, 80) on the ground.
// There are seven entries, and an index has to be checked against that before use.
const nlohmann::json kLevelPoints[] = {{-80, 0, -80}, {80, 0, -80}, {80, 0, 80}, {-80, 0, 80},
                                       {0, 0, 0},     {-40, 0, 30}, {50, 0, -10}};

// The drill range puts a carrier 80 ahead of the idle tank, beyond its sensor's 45, or 40 ahead,
// inside it, at level 1, where no other vehicle comes.
const std::string kCarrierFar = "0.2 call GameManager.PlayBtn\n0.3 call DebugSpawner.HoldRoster\n"
                                "0.4 call DebugSpawner.SpawnCarrier 2\n";
// Differs from the far script only in the place number: 0 is 40 ahead, 2 is 80 ahead.
const std::string kCarrierNear = "0.2 call GameManager.PlayBtn\n0.3 call DebugSpawner.HoldRoster\n"
                                 "0.4 call DebugSpawner.SpawnCarrier 0\n";
// A leading # reads the object that carries the named component, such as its position, and a
// :Component after it picks another component on that object. Without the # the field is the named
// component's own. The results are keyed by these exact strings.
const std::vector<std::string> kCarrierWatch = {
    "#APCcontrollerEnemy.position", "#APCcontrollerEnemy.rotation", "APCcontrollerEnemy.engaged",
    "APCcontrollerEnemy.currentPoint", "APCcontrollerEnemy.shootingTarget", "#APCsensorEnemy:SphereCollider.enabled",
    "HealthControllerPlayer.healthAmount"};

// Compares 2 s with 6 s of the same patrol: both must show an idle carrier with its sensor on, and
// the later one must be clearly nearer the point it is heading for.
TEST(Vehicles, ACarrierPatrolsToItsPointWhileTheTankIsOutsideItsSensor) {
  auto early = Sample(1, 2, kCarrierWatch, kCarrierFar), later = Sample(1, 6, kCarrierWatch, kCarrierFar);
  for (auto* s : {&early, &later}) {
    EXPECT_EQ((*s)["APCcontrollerEnemy.engaged"], false);
    EXPECT_EQ((*s)["#APCsensorEnemy:SphereCollider.enabled"], true);
    // Guards the scenario: within 45 units the tank could be sensed, and a carrier that is not
    // engaged would then be a failure rather than a patrol.
    EXPECT_GT(Flat((*s)["#APCcontrollerEnemy.position"], kTankStart), 45.0) << "the tank is still outside its sensor";
    EXPECT_EQ((*s)["HealthControllerPlayer.healthAmount"], 1.0);
  }
  int point = later["APCcontrollerEnemy.currentPoint"];
  // The point must not change between the samples, or the two distances below would be measured to
  // different places.
  ASSERT_EQ(point, early["APCcontrollerEnemy.currentPoint"].get<int>());
  // These two are ASSERTs because the value indexes kLevelPoints next; -1 or 7 would read outside
  // the array.
  ASSERT_GE(point, 0);
  ASSERT_LT(point, 7);
  // Requires at least 10 units of progress in the four seconds: from 60 units away at 2 s it must
  // be under 50 at 6 s.
  EXPECT_LT(Flat(later["#APCcontrollerEnemy.position"], kLevelPoints[point]),
            Flat(early["#APCcontrollerEnemy.position"], kLevelPoints[point]) - 10)
      << "driving to its patrol point";
}

// Once the tank is inside the sensor the carrier drives at it and fires; inside 30 units it keeps
// its heading, so samples taken there all face the same way (a living carrier is a trigger, so it
// drives on over the idle tank's place).
TEST(Vehicles, ACarrierThatSensesTheTankDrivesAtItFiresAndHoldsItsHeadingInsideThirtyUnits) {
  // Four separate runs of one attack, two seconds apart, kept in time order because the checks
  // below compare neighbours and the first with the last.
  std::vector<nlohmann::json> attack;
  for (double t : {4.0, 6.0, 8.0, 10.0}) attack.push_back(Sample(1, t, kCarrierWatch, kCarrierNear));
  for (auto& s : attack) {
    EXPECT_EQ(s["APCcontrollerEnemy.engaged"], true);
    EXPECT_EQ(s["APCcontrollerEnemy.shootingTarget"], "Tank");
    EXPECT_EQ(s["#APCsensorEnemy:SphereCollider.enabled"], false) << "the sensor is off while it attacks";
  }
  EXPECT_LT(Flat(attack[0]["#APCcontrollerEnemy.position"], kTankStart), 30.0) << "it closed in from 40";
  EXPECT_LT(attack.back()["HealthControllerPlayer.healthAmount"].get<double>(),
            attack.front()["HealthControllerPlayer.healthAmount"].get<double>())
      << "its bullets reach the tank";
  // Counts neighbouring pairs, not samples. Four samples make three pairs, and two pairs inside 30
  // units need three samples in a row there.
  int inside = 0;
  for (size_t i = 1; i < attack.size(); ++i) {
    // A pair with either end at 30 units or more is skipped, since the carrier may still be
    // turning towards the tank there.
    if (Flat(attack[i - 1]["#APCcontrollerEnemy.position"], kTankStart) >= 30 ||
        Flat(attack[i]["#APCcontrollerEnemy.position"], kTankStart) >= 30)
      continue;
    ++inside;
    EXPECT_NEAR(attack[i]["#APCcontrollerEnemy.rotation"][1].get<double>(),
                attack[i - 1]["#APCcontrollerEnemy.rotation"][1].get<double>(), 1.0);
  }
  // Without this the heading check could pass by comparing nothing, for instance if the carrier
  // became slower and stayed outside 30 units.
  EXPECT_GE(inside, 2) << "fewer than three samples fell inside 30 units: the scenario has changed";
}

TEST(Vehicles, ACarrierGivesUpOnATankThatIsNoLongerTaggedSoldierAndArmsItsSensorAgain) {
  // The blow at 4 s destroys the tank, which is what takes its tag away. Both runs use this
  // script, and the first stops at 3.9 s, just before the blow.
  const std::string untag = kCarrierNear + "4.0 call HealthControllerPlayer.DebugDamage 5000\n";
  auto before = Sample(1, 3.9, kCarrierWatch, untag);
  // Must hold before the rest means anything: a carrier that had not engaged would also read as
  // not engaged at 4.5 s.
  ASSERT_EQ(before["APCcontrollerEnemy.engaged"], true) << "it was attacking";
  auto s = Sample(1, 4.5, {"APCcontrollerEnemy.engaged", "#APCsensorEnemy:SphereCollider.enabled", "#TankController.tag"},
                  untag);
  EXPECT_EQ(s["#TankController.tag"], "Untagged");
  EXPECT_EQ(s["APCcontrollerEnemy.engaged"], false);
  EXPECT_EQ(s["#APCsensorEnemy:SphereCollider.enabled"], true);
}

TEST(Vehicles, AJeepPatrolsPointToPointAndAtDeathItsWreckSequenceRunsOnceInOrderAndItsWheelsStop) {
  const std::vector<std::string> w = {
      "HummerControllerEnemy.currentPoint", "HummerControllerEnemy.engaged", "HummerControllerEnemy.triggerDeath",
      "#HummerControllerEnemy.position", "#HummerControllerEnemy.tag", "Jeep/Explosion.active", "Jeep/Fire.active",
      "Jeep/Chassis:MeshRenderer.material", "#HummerControllerEnemy:PhysicsBody.isKinematic",
      "#HummerControllerEnemy:BoxCollider.isTrigger", "Jeep/Wheel0:Rotator.enabled", "Jeep/Wheel0.rotation"};
  // The 8 s and 30 s samples are far enough apart for the patrol to change points; the third, half
  // a second after the second, is there to show the wheels turning.
  auto a = Sample(1, 8, w), b = Sample(1, 30, w), spin = Sample(1, 30.5, w);
  EXPECT_EQ(a["HummerControllerEnemy.engaged"], false);
  EXPECT_EQ(b["HummerControllerEnemy.engaged"], false);
  EXPECT_NE(a["HummerControllerEnemy.currentPoint"], b["HummerControllerEnemy.currentPoint"])
      << "it reached its first point and moved on";
  EXPECT_NE(b["Jeep/Wheel0.rotation"], spin["Jeep/Wheel0.rotation"]) << "the wheels spin while it drives";
  EXPECT_EQ(b["Jeep/Wheel0:Rotator.enabled"], true);
  // A living jeep is a trigger; the same watch reads false once it is dead, when the wreck has to
  // be solid.
  EXPECT_EQ(b["#HummerControllerEnemy:BoxCollider.isTrigger"], true);

  // The blow falls at 30 s, so sample b above doubles as the state just before it.
  const std::string kill = std::string(kPlay) + "30.0 call HummerControllerEnemy.DebugDamage 100000\n";
  // Samples 0.06, 0.3, 0.8, 5 and 7 s after the blow, one for each stage of the sequence:
  // explosion, burnt paint, fire, frozen, still frozen. Changing a delay in the sequence can move
  // a stage past its sample.
  auto boom = Sample(1, 30.06, w, kill), burned = Sample(1, 30.3, w, kill), burning = Sample(1, 30.8, w, kill),
       frozen = Sample(1, 35.0, w, kill), later = Sample(1, 37.0, w, kill);
  EXPECT_EQ(boom["HummerControllerEnemy.triggerDeath"], true);
  EXPECT_EQ(boom["#HummerControllerEnemy.tag"], "Untagged");
  EXPECT_EQ(boom["Jeep/Explosion.active"], true);
  // The old paint and the unlit fire prove the order: at 0.06 s the explosion is showing but the
  // later stages have not begun.
  EXPECT_EQ(boom["Jeep/Chassis:MeshRenderer.material"], "EnemySand");
  EXPECT_EQ(boom["Jeep/Fire.active"], false);
  // Not kinematic yet, so physics can still move the wreck; it is frozen only by the 5 s sample.
  EXPECT_EQ(boom["#HummerControllerEnemy:PhysicsBody.isKinematic"], false);
  EXPECT_EQ(boom["#HummerControllerEnemy:BoxCollider.isTrigger"], false);
  // A watch whose component is gone reads null, which tells a destroyed rotator from one that is
  // merely disabled and would read false.
  EXPECT_TRUE(boom["Jeep/Wheel0:Rotator.enabled"].is_null()) << "the wheels' rotators are destroyed at once";
  EXPECT_EQ(burned["Jeep/Chassis:MeshRenderer.material"], "BurnedSand");
  EXPECT_EQ(burned["Jeep/Fire.active"], false);
  EXPECT_EQ(burning["Jeep/Fire.active"], true);
  EXPECT_EQ(burning["#HummerControllerEnemy:PhysicsBody.isKinematic"], false);
  EXPECT_EQ(frozen["#HummerControllerEnemy:PhysicsBody.isKinematic"], true);
  EXPECT_EQ(frozen["#HummerControllerEnemy:BoxCollider.isTrigger"], false) << "a solid wreck";
  // Exact equality over two seconds, for the body and for a wheel: a frozen wreck may not drift
  // even slightly.
  EXPECT_EQ(frozen["#HummerControllerEnemy.position"], later["#HummerControllerEnemy.position"]);
  EXPECT_EQ(frozen["Jeep/Wheel0.rotation"], later["Jeep/Wheel0.rotation"]);
  EXPECT_LT(later["#HummerControllerEnemy.position"][1].get<double>(), 0.5) << "the wreck came down to the ground";
  EXPECT_GT(later["#HummerControllerEnemy.position"][1].get<double>(), -0.5) << "and not through it";
}

// Follows the crew from its approach, through steady fire in range, to the end of the level, using
// the index of the shell pool as the shot counter.
TEST(Vehicles, AnAntitankCrewPushesIntoRangeFiresEveryFourSecondsAndStopsWhenTheLevelEnds) {
  const std::vector<std::string> w = {"#AntitankController.position", "AntitankController.engaged",
                                      "AntitankController.addingDis",
                                      "Pools/VehiclePools/HeavyShots:BulletManagerEnemy.bulletIndex",
                                      "Crew1/Body:Animator.enabled"};
  // Has to match the entry in the watch list letter for letter, because it is the key of the
  // result; a key that isn't there reads as null.
  const std::string index = "Pools/VehiclePools/HeavyShots:BulletManagerEnemy.bulletIndex";
  auto pushing = Sample(3, 6, w), nearer = Sample(3, 10, w);
  EXPECT_EQ(pushing["AntitankController.engaged"], false);
  EXPECT_LT(Flat(nearer["#AntitankController.position"], kTankStart),
            Flat(pushing["#AntitankController.position"], kTankStart) - 5);
  EXPECT_EQ(pushing[index], 0);
  // In range it stands; shots follow 4 s apart (the ring holds six).
  std::vector<int> shots;
  // The samples are spaced by the firing period, so each falls at the same moment of the cycle and
  // must show one shot more than the last, such as 1, 2, 3, 4. A fifth or sixth sample could meet
  // the ring's wrap back to its start.
  for (double t : {13.0, 17.0, 21.0, 25.0}) {
    auto s = Sample(3, t, w);
    EXPECT_EQ(s["AntitankController.engaged"], true);
    EXPECT_LT(Flat(s["#AntitankController.position"], kTankStart), 60.0);
    EXPECT_EQ(s["AntitankController.addingDis"], 0.0) << "the line is clear";
    shots.push_back(s[index]);
  }
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i], shots[i - 1] + 1) << "one shot per 4 s";

  // Once the tank is destroyed the level is over: the crew neither moves nor fires any more.
  const std::string lose = std::string(kPlay) + "14.0 call HealthControllerPlayer.DebugDamage 5000\n";
  // The tank dies at 14 s. The 14 seconds between these samples would hold at least three shots at
  // one per 4 s, so an unchanged index shows that firing has stopped.
  auto over = Sample(3, 16, w, lose), stillOver = Sample(3, 30, w, lose);
  EXPECT_EQ(over[index], stillOver[index]);
  EXPECT_EQ(over["#AntitankController.position"], stillOver["#AntitankController.position"]);
}

TEST(Vehicles, TheAntitankGunsDeathThrowsItsCrewAndLeavesAFrozenWreck) {
  // Crew1 is watched under the gun and also from the root, because death moves the crewman from
  // one to the other.
  const std::vector<std::string> w = {"AntitankController.triggerDeath", "#AntitankController:PhysicsBody.isKinematic",
                                      "#AntitankController.tag", "AntiTankGun/Fire.active", "Crew1/Body:Animator.enabled",
                                      "AntiTankGun/Crew1.active", "Crew1.active", "Crew1/Body/Pelvis:PhysicsBody.isKinematic"};
  const std::string kill = std::string(kPlay) + "8.0 call AntitankController.DebugDamage 100000\n";
  // Taken 0.1 s and 5.5 s after the blow: the first catches the crew being thrown, the second the
  // settled wreck.
  auto dead = Sample(3, 8.1, w, kill), frozen = Sample(3, 13.5, w, kill);
  EXPECT_EQ(dead["AntitankController.triggerDeath"], true);
  EXPECT_EQ(dead["#AntitankController.tag"], "Untagged");
  EXPECT_EQ(dead["#AntitankController:PhysicsBody.isKinematic"], false);
  EXPECT_TRUE(dead["AntiTankGun/Crew1.active"].is_null()) << "the crewman no longer belongs to the gun";
  // Found at the root and active, so the null above means he was detached, not destroyed.
  EXPECT_EQ(dead["Crew1.active"], true);
  EXPECT_EQ(dead["Crew1/Body:Animator.enabled"], false) << "limp";
  // With the animator off and the pelvis not kinematic, physics moves the body.
  EXPECT_EQ(dead["Crew1/Body/Pelvis:PhysicsBody.isKinematic"], false);
  EXPECT_EQ(frozen["AntiTankGun/Fire.active"], true);
  EXPECT_EQ(frozen["#AntitankController:PhysicsBody.isKinematic"], true);
}

// The drill range: the roster held back, the tank at its start, enemies and cover put at known
// places ahead of it (place 1 is 25 units ahead, 2 is 80, 3 is 28).
const std::string kDrill = std::string(kPlay) + "0.3 call DebugSpawner.HoldRoster\n";

TEST(Vehicles, WithAWallInItsLineAnAntitankCrewClosesInFiveUnitsAPerBlockedStepUntilItSeesTheTank) {
  // The wall goes up at 25 units before the gun appears at 80, so the line is blocked from the
  // crew's first look.
  const std::string input = kDrill + "0.35 call DebugSpawner.RaiseCover 1\n0.4 call DebugSpawner.SpawnAntitank 2\n";
  const std::vector<std::string> w = {"#AntitankController.position", "AntitankController.engaged",
                                      "AntitankController.addingDis", "HealthControllerPlayer.healthAmount",
                                      "Pools/VehiclePools/HeavyShots:BulletManagerEnemy.bulletIndex"};
  const std::string index = "Pools/VehiclePools/HeavyShots:BulletManagerEnemy.bulletIndex";
  // Starting values for the comparisons: the first sample must already show some reduction, while
  // its distance passes whatever it is.
  double lastReduction = 0, lastDistance = 1e9;
  for (double t : {10.0, 12.0, 14.0, 16.0, 20.0}) {
    auto s = Sample(1, t, w, input);
    double reduction = s["AntitankController.addingDis"], d = Flat(s["#AntitankController.position"], kTankStart);
    SCOPED_TRACE("at " + std::to_string(t) + " s, " + std::to_string(d) + " units out");
    EXPECT_GT(reduction, lastReduction) << "each blocked step took 5 more off the range";
    // The reduction grows in whole steps of 5: 10 or 15 passes, 12 leaves a remainder of 2 and
    // fails.
    EXPECT_EQ(std::fmod(reduction, 5.0), 0.0);
    EXPECT_LT(d, lastDistance) << "and the crew pushed in";
    // The normal range is 60. With 10 taken off, the crew must be within 57: 50, plus 5 for a step
    // it may not have walked yet, plus 2 of slack.
    EXPECT_LT(d, 60.0 - reduction + 5.0 + 2.0) << "to within 5 units above the shrunk range's band";
    EXPECT_EQ(s[index], 0) << "no shot into the wall";
    lastReduction = reduction;
    lastDistance = d;
  }
  // Round the wall's end the line clears: the range is restored and the heavy shots land.
  auto clear = Sample(1, 30, w, input);
  EXPECT_EQ(clear["AntitankController.engaged"], true);
  EXPECT_EQ(clear["AntitankController.addingDis"], 0.0);
  EXPECT_GT(clear[index].get<int>(), 0);
  EXPECT_LT(clear["HealthControllerPlayer.healthAmount"].get<double>(), 1.0);
}

TEST(Vehicles, AJeepGivesUpOnceTheTankIsSixtyUnitsAwayAndArmsItsSensorAgain) {
  // The jeep starts 28 ahead, and S held from 1 s to the end backs the tank away from it.
  const std::string input = kDrill + "0.4 call DebugSpawner.SpawnJeep 3\n1.0 key s down\n";
  const std::vector<std::string> w = {"#HummerControllerEnemy.position", "HummerControllerEnemy.engaged",
                                      "#TankController.position", "#HummerSensorEnemy:SphereCollider.enabled"};
  auto near = Sample(1, 2, w, input), far = Sample(1, 4, w, input);
  // Unlike Flat this includes height, and it uses the tank's watched position because the tank
  // leaves its start here.
  auto Distance = [](const nlohmann::json& s) {
    auto& a = s["#HummerControllerEnemy.position"];
    auto& b = s["#TankController.position"];
    return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>(),
                      a[2].get<double>() - b[2].get<double>());
  };
  // Together with the 60 check on the far sample this shows the two runs lie on either side of the
  // limit.
  EXPECT_LT(Distance(near), 60.0);
  EXPECT_EQ(near["HummerControllerEnemy.engaged"], true) << "the tank started inside its sensor";
  EXPECT_EQ(near["#HummerSensorEnemy:SphereCollider.enabled"], false);
  EXPECT_GE(Distance(far), 60.0);
  EXPECT_EQ(far["HummerControllerEnemy.engaged"], false);
  EXPECT_EQ(far["#HummerSensorEnemy:SphereCollider.enabled"], true);
}

TEST(Vehicles, AFrozenWreckIsSolidAndTheTankCannotDriveThroughIt) {
  // The jeep is killed at 0.5 s and the tank sets off at 6 s. That leaves 5.5 s for the wreck to
  // freeze, which the jeep's death test shows done by 5 s.
  const std::string input =
      kDrill + "0.4 call DebugSpawner.SpawnJeep 3\n0.5 call HummerControllerEnemy.DebugDamage 100000\n6.0 key w down\n";
  const std::vector<std::string> w = {"#HummerControllerEnemy.position", "#TankController.position",
                                      "#HummerControllerEnemy:PhysicsBody.isKinematic"};
  auto s = Sample(1, 11, w, input);
  EXPECT_EQ(s["#HummerControllerEnemy:PhysicsBody.isKinematic"], true);
  double wreckZ = s["#HummerControllerEnemy.position"][2], tankZ = s["#TankController.position"][2];
  // The wreck lies near z -32, 28 ahead of the start at -60, so the tank must end between -45 and
  // about -35. The lower bound rules out a tank that hardly moved.
  EXPECT_LT(tankZ, wreckZ - 3.0) << "the tank, driving north for five seconds, is held behind the wreck";
  EXPECT_GT(tankZ, -45.0) << "it did drive up to it";
  EXPECT_NEAR(s["#HummerControllerEnemy.position"][1].get<double>(), 0.0, 0.2) << "the wreck rests on the ground";
}

}  // namespace vehicles_test
}  // namespace tl::e2e
