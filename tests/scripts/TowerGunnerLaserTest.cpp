// The tower gunner as authored: its laser sight, loaded from the game's own prefab, ends on the
// wall in front of the gunner and its beam is drawn from the sight to that point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/EngineScene.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/LineRenderer.h"
#include "scripts/GameTypes.h"
#include "scripts/LaserSensor.h"

namespace tl {
namespace tower_gunner_laser_test {

namespace fs = std::filesystem;

TEST(TowerGunnerLaser, TheAuthoredSightEndsOnTheWallAheadAndItsBeamFollows) {
  RegisterGameTypes();
  const fs::path file = fs::temp_directory_path() / ("treadline-tower-laser-" + std::to_string(::getpid()) + ".json");
  // The gunner stands at his post as the battlefield's towers place him, with the trigger volume
  // that wakes him; a broad wall stands 30 ahead.
  std::ofstream(file) << R"({"objects": [
    {"id": "Sensor", "name": "Sensor", "position": [0, 6, 0],
     "components": [{"type": "SphereCollider", "radius": 40, "isTrigger": true}]},
    {"prefab": "prefabs/TowerGunner.json", "name": "Gunner", "position": [0, 6, 0], "active": true,
     "overrides": {"TowermanControllerEnemy.sensorCollider": "#Sensor"}},
    {"name": "Wall", "position": [0, 7, 30], "components": [{"type": "BoxCollider", "size": [60, 60, 1]}]}]})";
  auto scene = MakeScene();
  SceneLoader(fs::path(TL_SOURCE_DIR) / "assets").LoadSceneFile(file, *scene);
  fs::remove(file);
  for (int i = 0; i < 3; ++i) scene->Frame(1.f / 60);

  // The sight rides on the rifle's muzzle, wherever the arms hold it.
  auto* laser = scene->FindFirst<LaserSensor>();
  ASSERT_NE(laser, nullptr);
  ASSERT_TRUE(laser->laserHead);
  EXPECT_NEAR(laser->laserHead->position().z, 29.5f, 0.01f) << "the wall's near face";
  Vec3 along = laser->laserHead->position() - laser->transform().position();
  EXPECT_LT(glm::length(glm::normalize(along) - laser->transform().forward()), 1e-3f)
      << "straight along the sight's own forward axis";
  Transform* beamObject = laser->transform().Find("Beam");
  ASSERT_NE(beamObject, nullptr);
  auto* beam = beamObject->object().GetComponent<LineRenderer>();
  ASSERT_EQ(beam->positionCount(), 2);
  EXPECT_LT(glm::length(beam->GetPosition(1) - laser->laserHead->position()), 1e-4f);
}

}  // namespace tower_gunner_laser_test
}  // namespace tl
