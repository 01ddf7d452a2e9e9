// Bad authored values of the enemies' weapons and behaviours stop the load with a message naming
// the file, the object and the field, rather than leaving a gun that cannot fire or a crash.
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
namespace enemy_authoring_test {

namespace fs = std::filesystem;

// One row of the table. The name serves as the test's name and as part of its temporary folder's
// name, so it must be unique and made of letters, digits or underscores.
struct BadCase {
  std::string name;
  // Pasted between the brackets of the scene's object list: write the objects separated by commas,
  // without brackets around them.
  std::string objects;  // the scene's objects
  // Compared as a whole, so a changed wording in a component's check needs the same change here.
  std::string message;  // the whole first line of the load's error
};

// GoogleTest sets the parameter before it builds the fixture, which is why the member below can
// already use the case's name. The folder is made with the fixture and removed with it, so cases
// do not see each other's scene file.
class EnemyAuthoring : public ::testing::TestWithParam<BadCase> {
 protected:
  std::string LoadFailure(const std::string& objects) const { return file.LoadFailure(objects); }
  BadSceneFile file{GetParam().name};
};

// A bullet that is fine on its own: an effect pool to show its hits.
#define SPARKS R"({ "id": "sparks", "name": "Sparks", "components": [ { "type": "Enabler" } ] })"
// The argument must be a quoted "true" or "false", since the compiler joins it with the
// neighbouring literals into one string. The bullet refers to #sparks, so a scene using it needs
// SPARKS as well.
#define BULLET(active) \
  R"({ "id": "b", "name": "Bullet", "active": )" active R"(, "components": [ { "type": "BulletControllerEnemy", "hitEnabler": "#sparks" } ] })"

// A rifleman with every reference set, then `extra` fields (which may replace one with null).
std::string Rifleman(const std::string& extra) {
  // The std::string is needed because two plain literals cannot be added with +. The extra text
  // lands inside the rifleman's component after its last field, so it must begin with a comma. A
  // field given again there takes the place of the earlier one: with , "player": null the
  // component has both "#tank" and null, and the load reports the player as missing. References
  // such as #s point back at the soldier himself for his health, animator and sound, and the gun
  // object doubles as all three sensors.
  return std::string(SPARKS "," BULLET("false")) +
         R"(, { "id": "pool", "name": "Pool", "components": [ { "type": "BulletManagerEnemy", "bullets": ["#b"] } ] },
  { "id": "tank", "name": "Tank" },
  { "id": "s", "name": "Rifleman", "components": [
      { "type": "HealthControllerEnemy", "hasHealthCanvas": false }, { "type": "Animator" }, { "type": "AudioSource" },
      { "type": "RiflemanControllerEnemy", "player": "#tank", "gun": "#gun", "gunOutput": "#muzzle",
        "bulletManager": "#pool", "animator": "#s", "healthController": "#s", "audioSource1": "#s",
        "frontSensor": "#gun", "leftSensor": "#gun", "rightSensor": "#gun" )" +
         extra + R"( } ],
    "children": [ { "id": "gun", "name": "Gun", "children": [ { "id": "muzzle", "name": "Muzzle" } ] } ] })";
}

// A scene that loads without complaint gives "loaded", so a bad value that slips through fails
// here too, with that word shown as the actual result.
TEST_P(EnemyAuthoring, IsRejectedNamingFileObjectAndField) {
  EXPECT_EQ(LoadFailure(GetParam().objects), GetParam().message);
}

// Each row aims at one rule and gives the other fields that would be reported first a usable
// value. Thus templatePoolOfZero has an inactive template with a hit effect, leaving totalBullets
// as the fault, and activeTemplate differs by its BULLET("true"). The singleObject field picks the
// rule for a pool with nothing in it: without it the empty list is reported, with it the missing
// template. Messages run from file to object to component to field; a list entry adds its index
// from zero and its object's name, as in bullets[0] (Stone). To cover a new check, add a row.
const BadCase kBadCases[] = {
    {"templatePoolOfZero",
     SPARKS "," BULLET("false") R"(, { "name": "Pool", "components": [ { "type": "BulletManagerEnemy",
       "singleObject": true, "totalBullets": 0, "theObject": "#b" } ] })",
     "scenes/Bad.json: Pool: BulletManagerEnemy: totalBullets must be at least 1 for a pool made from a template"},
    {"emptyBulletList",
     R"({ "name": "Pool", "components": [ { "type": "BulletManagerEnemy" } ] })",
     "scenes/Bad.json: Pool: BulletManagerEnemy: bullets is empty: the pool needs at least one bullet (or "
     "singleObject with a template)"},
    {"missingTemplate",
     R"({ "name": "Pool", "components": [ { "type": "BulletManagerEnemy", "singleObject": true } ] })",
     "scenes/Bad.json: Pool: BulletManagerEnemy: theObject is missing: a pool made from a template needs the "
     "bullet to copy"},
    {"activeTemplate",
     SPARKS "," BULLET("true") R"(, { "name": "Pool", "components": [ { "type": "BulletManagerEnemy",
       "singleObject": true, "theObject": "#b" } ] })",
     "scenes/Bad.json: Pool: BulletManagerEnemy: theObject must be inactive: its copies wait in the pool as they "
     "are made"},
    {"negativeDelay",
     SPARKS "," BULLET("false") R"(, { "name": "Pool", "components": [ { "type": "BulletManagerEnemy",
       "singleObject": true, "theObject": "#b", "creationDelay": -1 } ] })",
     "scenes/Bad.json: Pool: BulletManagerEnemy: creationDelay must not be negative"},
    {"listEntryWithoutBullet",
     R"({ "id": "x", "name": "Stone" }, { "name": "Pool", "components": [ { "type": "BulletManagerEnemy",
       "bullets": ["#x"] } ] })",
     "scenes/Bad.json: Pool: BulletManagerEnemy: bullets[0] (Stone) carries no bullet controller"},
    {"bulletWithoutHitEffect",
     R"({ "name": "Bullet", "components": [ { "type": "BulletControllerEnemy" } ] })",
     "scenes/Bad.json: Bullet: BulletControllerEnemy: hitEnabler is missing: every bullet shows its hit through an "
     "effect pool"},
    {"negativeBlastDamage",
     R"({ "name": "Blast", "components": [ { "type": "AreaDamagerEnemy", "damage": -5 } ] })",
     "scenes/Bad.json: Blast: AreaDamagerEnemy: damage must not be negative"},
    {"riflemanWithoutTarget", Rifleman(R"(, "player": null)"),
     "scenes/Bad.json: Rifleman: RiflemanControllerEnemy: player is missing: the soldier has no tank to run at"},
    {"riflemanWithoutMuzzle", Rifleman(R"(, "gunOutput": null)"),
     "scenes/Bad.json: Rifleman: RiflemanControllerEnemy: gunOutput is missing: the soldier has no muzzle to fire "
     "from"},
    {"riflemanNegativeInterval", Rifleman(R"(, "shootTime": -1)"),
     "scenes/Bad.json: Rifleman: RiflemanControllerEnemy: shootTime must not be negative"},
    {"riflemanWithoutSensor", Rifleman(R"(, "leftSensor": null)"),
     "scenes/Bad.json: Rifleman: RiflemanControllerEnemy: leftSensor is missing"},
    {"towerSensorWithoutGunner",
     R"({ "name": "TowerSensor", "components": [ { "type": "TowermanEnemySensor" } ] })",
     "scenes/Bad.json: TowerSensor: TowermanEnemySensor: controller is missing: the sensor has no gunner to wake"},
    {"towerGunnerWithoutSound",
     R"({ "id": "g", "name": "Gunner", "components": [ { "type": "HealthControllerEnemy", "hasHealthCanvas": false },
       { "type": "BoxCollider" },
       { "type": "TowermanControllerEnemy", "healthController": "#g", "spine": "#g", "sensorCollider": "#g", "laser": "#g" } ] })",
     "scenes/Bad.json: Gunner: TowermanControllerEnemy: sensorAudioSource is missing: the gunner's shots would be "
     "silent"},
};

// Names each test after its row, so a single case can be run by a filter on, say, negativeDelay.
INSTANTIATE_TEST_SUITE_P(Enemies, EnemyAuthoring, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace enemy_authoring_test
}  // namespace tl
