/*
 * Checks that stepping a scene runs an added behaviour's Update once per frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

namespace tl {
namespace {

struct Counter : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST(SceneSmoke, UpdatesRun) {
  Scene scene;
  auto& obj = scene.CreateObject("a");
  auto& c = obj.AddComponent<Counter>();
  for (int i = 0; i < 3; ++i) scene.Frame(1.f / 60);
  // Equality also catches extra updates: two per frame would give 6.
  EXPECT_EQ(c.updates, 3);
}

}  // namespace
}  // namespace tl
