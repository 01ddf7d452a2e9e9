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
namespace {

namespace fs = std::filesystem;

TEST(TowerGunnerLaser, TheAuthoredSightEndsOnTheWallAheadAndItsBeamFollows) {
  RegisterGameTypes();
  const fs::path file = fs::temp_directory_path() / ("treadline-tower-laser-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << R"({"objects": [
    {"prefab": "prefabs/TowerGunner.json", "name": "Tower", "active": true},
    {"name": "Wall", "position": [0, 7, 30], "components": [{"type": "BoxCollider", "size": [20, 20, 1]}]}]})";
  auto scene = MakeScene();
  SceneLoader(fs::path(TL_SOURCE_DIR) / "assets").LoadSceneFile(file, *scene);
  fs::remove(file);
  for (int i = 0; i < 3; ++i) scene->Frame(1.f / 60);

  SceneObject* sight = scene->Find("Tower/Gunner/LaserSight");
  ASSERT_NE(sight, nullptr);
  auto* laser = sight->GetComponent<LaserSensor>();
  ASSERT_NE(laser, nullptr);
  ASSERT_TRUE(laser->laserHead);
  EXPECT_NEAR(laser->laserHead->position().z, 29.5f, 0.01f) << "the wall's near face";
  EXPECT_NEAR(laser->laserHead->position().y, sight->transform().position().y, 0.01f);
  auto* beam = scene->Find("Tower/Gunner/LaserSight/Beam")->GetComponent<LineRenderer>();
  ASSERT_EQ(beam->positionCount(), 2);
  EXPECT_LT(glm::length(beam->GetPosition(1) - laser->laserHead->position()), 1e-4f);
}

}  // namespace
}  // namespace tl
