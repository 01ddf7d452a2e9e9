// The tank driven at full speed over the real game scene, played headless: it keeps its height
// and heading on open ground, stops at or slides round the scene's trees, rocks, house walls and
// wrecks, and still bursts a crate it runs into. Each run starts the tank somewhere else in a copy
// of the game scene, straight in front of one of the scene's own obstacles.
#include <cmath>
#include <string>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace tank_collision_test {

const char* kDriveAfterOneSecond =
    "0.2 call GameManager.PlayBtn\n"
    "1.0 key w down\n";

constexpr double kTankHalfWidth = 1.78;  // the hull with its tracks

nlohmann::json GameScene() {
  std::ifstream in(std::string(TL_SOURCE_DIR) + "/assets/scenes/Game.json");
  return nlohmann::json::parse(in);
}

// The object at a path of names from the root ("World/Props/Prop0").
nlohmann::json& Find(nlohmann::json& scene, const std::string& path) {
  nlohmann::json* list = &scene["objects"];
  nlohmann::json* found = nullptr;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string name = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    found = nullptr;
    for (auto& o : *list)
      if (o.value("name", "") == name) found = &o;
    if (!found) throw std::runtime_error("no object " + path + " in the game scene");
    if (end == std::string::npos) break;
    list = &(*found)["children"];
    start = end + 1;
  }
  return *found;
}

// Where an object of the scene stands; the objects these tests use have unmoved parents.
std::pair<double, double> GroundSpot(nlohmann::json& scene, const std::string& path) {
  const auto& p = Find(scene, path)["position"];
  return {p[0].get<double>(), p[2].get<double>()};
}

// The tank (and the camera that follows it) start at x, z facing +z.
void StartTankAt(nlohmann::json& scene, double x, double z) {
  for (const char* name : {"Tank", "CameraRig"}) {
    auto& o = Find(scene, name);
    o["position"] = {x, 0.75, z};
    o["rotation"] = {0, 0, 0};
  }
}

double Heading(const nlohmann::json& euler) {
  double y = euler[1].get<double>();
  return y > 180 ? y - 360 : y;
}

struct Obstacle {
  const char* name;
  const char* path;  // in the game scene; empty for the wreck, which the test parks there
};

class TankCollision : public ::testing::TestWithParam<Obstacle> {};

// Fourteen units short of it, full forward for three seconds: at top speed (0.4 units a step, 20
// a second) into trees, rocks and the wreck; the avoid sensor slows the tank just before a house,
// a prop.
TEST_P(TankCollision, DrivingIntoItAtFullSpeedStopsOrDeflectsTheTank) {
  const Obstacle& c = GetParam();
  nlohmann::json scene = GameScene();
  double x = 0, z = -40;
  if (std::string(c.path).empty()) {
    // A knocked-out car as its wreck sequence leaves it: the jeep's body, kinematic, its collider
    // solid and its driver gone, on the open ground ahead of the tank's own start. It is armed from
    // the scene's pool all the same, since a jeep without one is refused at load.
    scene["objects"].push_back({{"prefab", "prefabs/Jeep.json"}, {"id", "ParkedWreck"}, {"name", "Wreck"},
                                {"tag", "Untagged"}, {"active", true}, {"position", {x, 0, z}},
                                {"overrides", {{"HummerControllerEnemy.bulletManager", "#Pools_VehiclePools_CarBullets"},
                                               {"HummerControllerEnemy.enabled", false},
                                               {"BoxCollider.isTrigger", false}}}});
  } else {
    std::tie(x, z) = GroundSpot(scene, c.path);
  }
  StartTankAt(scene, x, z - 14);
  GameRun run(std::string("collide-") + c.name);
  run.Veteran().Input(kDriveAfterOneSecond);
  run.Watch("#TankController.position").Watch("#TankController.rotation");
  run.Play(4.0, run.SceneFile(scene));
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  const auto& at = run.watch("#TankController.position");
  double endX = at[0], endY = at[1], endZ = at[2];
  EXPECT_GT(endZ, z - 14 + 5) << "it drove up to it";
  bool stoppedInFront = endZ < z - 2;
  bool wentRound = std::fabs(endX - x) > kTankHalfWidth + 0.2;
  EXPECT_TRUE(stoppedInFront || wentRound) << "passed through it: the tank ended at x " << endX << ", z " << endZ
                                           << " driving along x " << x << " at z " << z;
  EXPECT_NEAR(endY, 0.675, 0.1) << "pressed against it, it does not climb it";
  EXPECT_NEAR(Heading(run.watch("#TankController.rotation")), 0, 1.0) << "nor is it swung round";
}

INSTANTIATE_TEST_SUITE_P(Scene, TankCollision,
                         ::testing::Values(Obstacle{"Tree", "Env0_Meadow/Decoration/Tree2"},
                                           Obstacle{"Rock", "Env0_Meadow/Decoration/Rock0"},
                                           Obstacle{"HouseWall", "World/Props/Prop17"},
                                           Obstacle{"Wreck", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TankDrive, TenSecondsStraightKeepTheHeadingAndTheRestingHeight) {
  // A lane along the west wall, clear of decoration, props and spawn points.
  struct Sample {
    double seconds;
    double y = 0, heading = 0, z = 0;
  };
  Sample samples[] = {{1.0}, {4.0}, {7.5}, {11.0}};
  for (Sample& s : samples) {
    nlohmann::json scene = GameScene();
    StartTankAt(scene, -146.5, -140);
    GameRun run("straight");
    run.Veteran().Input(kDriveAfterOneSecond);
    run.Watch("#TankController.position").Watch("#TankController.rotation");
    run.Play(s.seconds, run.SceneFile(scene));
    ASSERT_EQ(run.exitCode(), 0) << run.Output();
    s.y = run.watch("#TankController.position")[1];
    s.z = run.watch("#TankController.position")[2];
    s.heading = Heading(run.watch("#TankController.rotation"));
  }
  const Sample& rest = samples[0];  // settled, not yet driving
  for (const Sample& s : samples) {
    EXPECT_NEAR(s.y, rest.y, 0.05) << "at " << s.seconds << " s";
    EXPECT_NEAR(s.heading, rest.heading, 0.5) << "at " << s.seconds << " s";
  }
  EXPECT_GT(samples[3].z - rest.z, 150.0) << "ten seconds at full speed";
}

TEST(TankDrive, RammingACrateBurstsIt) {
  nlohmann::json scene = GameScene();
  auto [x, z] = GroundSpot(scene, "World/Props/Prop0");
  StartTankAt(scene, x, z - 14);
  GameRun run("ram-crate");
  run.Veteran().Input(kDriveAfterOneSecond);
  run.Watch("World/Props/Prop0/Intact:MeshRenderer.enabled").Watch("World/Props/Prop0/Pieces.active")
      .Watch("#TankController.position");
  run.Play(3.5, run.SceneFile(scene));
  ASSERT_EQ(run.exitCode(), 0) << run.Output();
  EXPECT_EQ(run.watch("World/Props/Prop0/Intact:MeshRenderer.enabled"), false);
  EXPECT_EQ(run.watch("World/Props/Prop0/Pieces.active"), true);
  EXPECT_GT(run.watch("#TankController.position")[2].get<double>(), z + 3) << "and drives on through the pieces";
}

}  // namespace tank_collision_test
}  // namespace tl::e2e
