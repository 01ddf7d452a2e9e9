// Bad authored values of the vehicles stop the load with a message naming the file, the object
// and the field: the game's own prefabs placed in a small scene with one reference taken away.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "scripts/GameTypes.h"

namespace tl {
namespace vehicle_authoring_test {

namespace fs = std::filesystem;

// The message is searched for as a part of the error, so it can leave out the start of the path,
// which changes with the process id.
struct BadCase {
  std::string name;
  std::string objects;  // the scene's objects, after the shared ones below
  std::string message;  // a line the load's error must hold
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// A bullet pool and a tank that every vehicle below may refer to.
const std::string kShared = R"(
  { "id": "fx", "name": "Sparks", "components": [ { "type": "Enabler" } ] },
  { "id": "shots", "name": "Shots", "components": [ { "type": "BulletManagerEnemy", "bullets": ["#b"] } ],
    "children": [ { "id": "b", "name": "B", "active": false,
                    "components": [ { "type": "BulletControllerEnemy", "hitEnabler": "#fx" } ] } ] },
  { "id": "tank", "name": "Tank", "tag": "Soldier" })";

// Each case writes its own small scene to a temporary file and loads it through the real loader,
// so prefabs, overrides and references take the same path as in the game.
class VehicleAuthoring : public ::testing::TestWithParam<BadCase> {
 protected:
  // The types must be registered before the load, which looks up the component names in the JSON.
  // The process id in the file name keeps test processes running side by side from overwriting
  // each other's scene.
  void SetUp() override {
    RegisterGameTypes();
    file = fs::temp_directory_path() / ("treadline-vehicle-authoring-" + std::to_string(::getpid()) + ".json");
  }
  void TearDown() override { fs::remove(file); }
  // The whole error of loading these objects, or "loaded".
  std::string Load(const std::string& objects) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file. The comma is added here, so a case's objects must not begin or
    // end with one.
    std::ofstream(file) << R"({ "name": "Drill", "objects": [ )" + kShared + "," + objects + " ] }";
    Scene scene;
    try {
      // The scene lies in the temporary folder, but its prefabs come from the source tree's
      // assets.
      SceneLoader(fs::path(TL_SOURCE_DIR) / "assets").LoadSceneFile(file, scene);
    } catch (const LoadError& e) {
      return e.what();
    }
    // No case's message occurs in this word, so a load that wrongly succeeds fails the test.
    return "loaded";
  }
  fs::path file;
};

TEST_P(VehicleAuthoring, IsRefusedNamingTheFileTheObjectAndTheField) {
  std::string error = Load(GetParam().objects);
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Each row leaves one thing wrong and supplies the rest. The jeep, for example, is given its
// bulletManager so that the error is about the sensorCollider set to null. Where the fault is in a
// prefab's object, the message can name the prefab's file, while the plain Car names the scene's.
const BadCase kCases[] = {
    {"CarrierWithoutBullets",
     R"({ "prefab": "prefabs/Carrier.json", "id": "c", "name": "Carrier", "active": true })",
     "prefabs/Carrier.json: Carrier: APCcontrollerEnemy: bulletManager is not set"},
    {"JeepWithoutSensorCollider",
     R"({ "prefab": "prefabs/Jeep.json", "id": "j", "name": "Jeep",
         "overrides": { "HummerControllerEnemy.bulletManager": "#shots", "HummerControllerEnemy.sensorCollider": null } })",
     "Jeep: HummerControllerEnemy: sensorCollider is not set"},
    {"SensorWithoutItsTrigger",
     R"({ "prefab": "prefabs/Carrier.json", "id": "c", "name": "Carrier",
         "overrides": { "APCcontrollerEnemy.bulletManager": "#shots" } },
        { "id": "s", "name": "LoneSensor", "components": [ { "type": "APCsensorEnemy", "enemyController": "#c" } ] })",
     "LoneSensor: APCsensorEnemy: thisCollider: the sensor's object has no trigger collider"},
    {"GunWithoutTarget",
     R"({ "prefab": "prefabs/AntiTankGun.json", "id": "a", "name": "Gun",
         "overrides": { "AntitankController.bulletManager": "#shots" } })",
     "prefabs/AntiTankGun.json: Gun: AntitankController: player is not set"},
    {"CarWithoutTarget", R"({ "id": "car", "name": "Car", "components": [ { "type": "CarNavigationWithoutRigidbody" } ] })",
     ".json: Car: CarNavigationWithoutRigidbody: target is not set"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VehicleAuthoring, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// The counterpart of the refusals: the same three prefabs with their references filled in must
// load, which shows that the cases above fail for the missing reference and not for something else
// in the prefab or the shared objects.
TEST(VehicleAuthoringWhole, TheGamesOwnVehiclesLoadWhenEveryReferenceIsGiven) {
  RegisterGameTypes();
  fs::path file = fs::temp_directory_path() / ("treadline-vehicle-good-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({ "name": "Drill", "objects": [ )" + kShared + R"(,
    { "prefab": "prefabs/Carrier.json", "name": "Carrier", "overrides": { "APCcontrollerEnemy.bulletManager": "#shots" } },
    { "prefab": "prefabs/Jeep.json", "name": "Jeep", "overrides": { "HummerControllerEnemy.bulletManager": "#shots" } },
    { "prefab": "prefabs/AntiTankGun.json", "name": "Gun",
      "overrides": { "AntitankController.bulletManager": "#shots", "AntitankController.player": "#tank" } } ] })";
  Scene scene;
  // EXPECT_NO_THROW catches the exception and carries on, so the file is removed even when the
  // load fails.
  EXPECT_NO_THROW(SceneLoader(fs::path(TL_SOURCE_DIR) / "assets").LoadSceneFile(file, scene));
  fs::remove(file);
}

}  // namespace vehicle_authoring_test
}  // namespace tl
