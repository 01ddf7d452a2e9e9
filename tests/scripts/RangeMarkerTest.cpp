// The chevron over a distant enemy: hidden near the camera, shown beyond its distance at a size
// that keeps it the same on screen, gone once the enemy is out of the fight, and never shown
// outside play.
#include <gtest/gtest.h>

#include "engine/EngineScene.h"
#include "engine/render/Camera.h"
#include "scripts/GameManager.h"
#include "scripts/GameTypes.h"
#include "scripts/RangeMarker.h"

namespace tl::test {
namespace range_marker_test {

class RangeMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    scene = MakeScene();
    game = &scene->CreateObject("GameManager").AddComponent<GameManager>();
    game->mainGameIsRunning = true;
    SceneObject& cam = scene->CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    enemy = &scene->CreateObject("Soldier");
    enemy->tag = "Enemy";
    enemy->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    SceneObject& holder = scene->CreateObject("RangeMarker", &enemy->transform());
    chevron = &scene->CreateObject("Chevron", &holder.transform());
    marker = &holder.AddComponent<RangeMarker>();
    marker->marker = chevron;
    marker->enemy = enemy;
  }
  void At(float distance) {
    enemy->transform().SetPosition({0, 0, distance});
    scene->Frame(1.f / 60.f);
  }
  std::unique_ptr<Scene> scene;
  SceneObject *enemy = nullptr, *chevron = nullptr;
  RangeMarker* marker = nullptr;
  GameManager* game = nullptr;
};

TEST_F(RangeMarkerTest, ShownOnlyAtRangeAndTheSameSizeOnScreenAtAnyDistance) {
  struct Case {
    float distance;
    bool shown;
  };
  for (Case c : {Case{10, false}, Case{35, false}, Case{36, true}, Case{80, true}, Case{160, true}, Case{20, false}}) {
    At(c.distance);
    EXPECT_EQ(chevron->activeSelf(), c.shown) << c.distance;
    if (!c.shown) continue;
    // World size grows with the distance, so the picture of it does not shrink.
    float worldScale = chevron->transform().lossyScale().x;
    EXPECT_NEAR(worldScale / c.distance, marker->scalePerDistance, 1e-6f) << c.distance;
  }
}

TEST_F(RangeMarkerTest, GoneOnceTheEnemyIsOutOfTheFight) {
  At(100);
  ASSERT_TRUE(chevron->activeSelf());
  enemy->tag = "Untagged";  // killed
  scene->Frame(1.f / 60.f);
  EXPECT_FALSE(chevron->activeSelf());
}

TEST_F(RangeMarkerTest, HiddenWhileTheLevelIsNotInPlay) {
  game->mainGameIsRunning = false;  // the menu, or a level that has ended
  At(100);
  EXPECT_FALSE(chevron->activeSelf());
  game->mainGameIsRunning = true;
  At(100);
  EXPECT_TRUE(chevron->activeSelf());
}

}  // namespace range_marker_test
}  // namespace tl::test
