// Bad authored values of the helicopter and the tank's extra guns stop the load with a message
// naming the file, the object and the field, instead of a helicopter that can never come down or
// a gun that silently never fires.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"
#include "tests/scripts/BadSceneFile.h"

namespace tl {
namespace helicopter_and_guns_authoring_test {

namespace fs = std::filesystem;

// The name serves twice: it is handed to BadSceneFile when the fixture is built, and it becomes
// the test's suffix in the report. GoogleTest accepts only letters, digits and underscores there
// and wants each suffix to be unique.
struct BadCase {
  const char* name;
  const char* objects;  // the scene's objects
  const char* message;  // the whole first line of the load's error
};

// GoogleTest sets the parameter before it constructs the fixture, so the member initializer may
// call GetParam(). Each case runs on a fixture of its own and thus on its own BadSceneFile.
class HelicopterAndGunsAuthoring : public ::testing::TestWithParam<BadCase> {
 protected:
  std::string LoadFailure(const std::string& objects) const { return file.LoadFailure(objects); }
  BadSceneFile file{GetParam().name};
};

// A helicopter with everything it needs but what each case leaves out or spoils.
#define HELI_PARTS \
  R"("components": [ { "type": "PhysicsBody", "isKinematic": true }, { "type": "HealthControllerEnemy", "hasHealthCanvas": false, "killCount": false }, )"
// Closes the helicopter's object as well as its children, so it has to come last in HELI. The ids
// "rotor" and "sensor" are what WIRED refers to.
#define HELI_CHILDREN \
  R"("children": [ { "id": "rotor", "name": "Rotor", "components": [ { "type": "Rotator" } ] }, { "id": "sensor", "name": "Sensor", "components": [ { "type": "SphereCollider", "isTrigger": true } ] } ] })"
// The neighbouring raw strings are joined into one JSON object. The fields land straight after a
// comma and before the closing brace, so they must not be empty and must neither begin nor end
// with a comma. Commas inside a string literal do not split the macro's argument.
#define HELI(fields) \
  R"({ "id": "heli", "name": "Heli", )" HELI_PARTS R"({ "type": "HelicopterControllerEnemy", )" fields R"( } ], )" HELI_CHILDREN
// Wires each reference the helicopter needs but leaves out groundMask, so HELI(WIRED) alone is
// already a bad case. Fields added behind it start with their own comma, as in WIRED R"(,
// "groundMask": [11])".
#define WIRED R"("rb": "#heli", "healthController": "#heli", "sensorCollider": "#sensor", "rotor": "#rotor", "rotorRotator": "#rotor")"
#define SPARKS R"({ "id": "sparks", "name": "Sparks", "components": [ { "type": "Enabler" } ] })"
// Has no trailing comma: a case that puts another object behind it begins that string with ", {".
#define BARREL R"({ "id": "barrel", "name": "Barrel" })"

// Compares the whole line, so a reworded message in a script has to be changed in the table too.
TEST_P(HelicopterAndGunsAuthoring, IsRejectedNamingFileObjectAndField) {
  EXPECT_EQ(LoadFailure(GetParam().objects), GetParam().message);
}

// Guards the shared JSON: if the macros themselves stopped loading, this test would show it. The
// cases for shootTime and landingSpeed differ from this scene by a single added field, so their
// errors can only come from that field.
TEST(HelicopterAndGunsAuthoringControl, AWellWiredHelicopterLoads) {
  EXPECT_EQ(BadSceneFile("heli-ok").LoadFailure(HELI(WIRED R"(, "groundMask": [11])")), "loaded");
}

// Messages about a missing or out-of-range value read "Component: field ...", while a value of the
// wrong type reads "Component.field: expected ...". The first case also lacks the sensor, rotor
// and groundMask, yet expects the complaint about rb, so it pins which fault is reported first.
// All paths are scenes/Bad.json, whatever the case's name.
const BadCase kBadCases[] = {
    {"helicopterWithoutBody", HELI(R"("healthController": "#heli")"),
     "scenes/Bad.json: Heli: HelicopterControllerEnemy: rb is missing: the helicopter falls through its own physics "
     "body"},
    {"helicopterWithoutGroundMask", HELI(WIRED),
     "scenes/Bad.json: Heli: HelicopterControllerEnemy: groundMask is empty: a falling wreck would never meet the "
     "ground"},
    {"helicopterWithNegativeShootTime", HELI(WIRED R"(, "groundMask": [11], "shootTime": -1)"),
     "scenes/Bad.json: Heli: HelicopterControllerEnemy: shootTime must not be negative"},
    {"helicopterWithWordForNumber", HELI(WIRED R"(, "groundMask": [11], "landingSpeed": "fast")"),
     "scenes/Bad.json: Heli: HelicopterControllerEnemy.landingSpeed: expected a number, got \"fast\""},
    {"helicopterSensorWithoutHelicopter",
     R"({ "name": "Sensor", "components": [ { "type": "HelicopterSensorEnemy" } ] })",
     "scenes/Bad.json: Sensor: HelicopterSensorEnemy: controller is missing: the sensor has no helicopter to wake"},
    {"machineGunWithoutBullets", BARREL R"(, { "name": "MG", "components": [ { "type": "MachineGunController",
       "gun": "#barrel", "gunOutput": "#barrel" } ] })",
     "scenes/Bad.json: MG: MachineGunController: bulletManager is missing: the gun has no bullets to fire"},
    {"machineGunSensorWithoutGun",
     R"({ "name": "Sensor", "components": [ { "type": "MachineGunSensor" } ] })",
     "scenes/Bad.json: Sensor: MachineGunSensor: controller is missing: the sensor has no gun to hand its targets to"},
    {"flameThrowerWithoutDamager", BARREL R"(, { "name": "Flame", "components": [ { "type": "FlameThrower",
       "gun": "#barrel" } ] })",
     "scenes/Bad.json: Flame: FlameThrower: damager is missing: the flame would burn without hurting anything"},
    {"flameThrowerWithoutBarrel", R"({ "id": "d", "name": "Damager" }, { "name": "Flame", "components": [ {
       "type": "FlameThrower", "damager": "#d" } ] })",
     "scenes/Bad.json: Flame: FlameThrower: gun is missing: the turret has no barrel to turn"},
    {"negativeFlameDamage",
     R"({ "name": "Damager", "components": [ { "type": "FlameDamagerEnemy", "damage": -5 } ] })",
     "scenes/Bad.json: Damager: FlameDamagerEnemy: damage must not be negative"},
    {"emptyPlayerBulletRing",
     R"({ "name": "Pool", "components": [ { "type": "BulletManagerPlayer" } ] })",
     "scenes/Bad.json: Pool: BulletManagerPlayer: bullets is empty: the pool needs at least one bullet (or "
     "singleObject with a template)"},
    {"playerBulletWithoutHitEffect",
     R"({ "name": "Bullet", "components": [ { "type": "BulletControllerPlayer" } ] })",
     "scenes/Bad.json: Bullet: BulletControllerPlayer: hitEnabler is missing: every bullet shows its hit through an "
     "effect pool"},
};

// Without this generator the cases would be reported by index, and adding one in the middle would
// renumber the rest.
INSTANTIATE_TEST_SUITE_P(HelicopterAndGuns, HelicopterAndGunsAuthoring, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace helicopter_and_guns_authoring_test
}  // namespace tl
