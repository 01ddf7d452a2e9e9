// A canvas that first shows in the middle of play (a marker over an enemy, a panel) joins the UI's
// lists without growing them: the frame it shows in allocates nothing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/HeapCount.h"

namespace tl::test {
namespace ui_canvas_room_test {

TEST(UiCanvasRoom, ACanvasShownInPlayGrowsNoList) {
  if (!HeapCounted()) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
  Engine engine;
  engine.screenWidth = 640;
  engine.screenHeight = 480;
  auto scene = MakeScene(engine);
  // More canvases than a handful, as the game has: its own and those of every enemy.
  std::vector<SceneObject*> canvases;
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = scene->CreateObject("canvas" + std::to_string(i));
    o.AddComponent<RectTransform>();
    o.AddComponent<Canvas>();
    o.SetActive(i < 39);
    canvases.push_back(&o);
  }
  for (int f = 0; f < 3; ++f) scene->Frame(1.f / 60);
  long long before = HeapAllocations();
  canvases.back()->SetActive(true);
  scene->Frame(1.f / 60);
  EXPECT_EQ(HeapAllocations() - before, 0);
}

}  // namespace ui_canvas_room_test
}  // namespace tl::test
