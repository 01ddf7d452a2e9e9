// The game scene's menus and HUD laid out at window sizes from 4:3 to 21:9 and from 800 x 600 to
// 3840 x 2160: each widget on screen, none over another that it must leave free, the minimap's
// camera inside its frame, the loss panel's numbers beside their captions, and the crosshair on
// the screen point of what the gun is aimed at.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineScene.h"
#include "engine/io/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "scripts/GameManager.h"
#include "scripts/TankController.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace hud_layout_test {

struct WindowSize {
  int w, h;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class HudLayout : public GameFixture, public ::testing::WithParamInterface<WindowSize> {
 protected:
  // The real game scene at the window size, started from a store that is `fresh` (the tutorial
  // armed) or a veteran's.
  void Open(bool fresh) {
    if (!fresh)
      for (auto [key, value] : {std::pair<const char*, int>{"currentLevel", 1}, {"coinCount", 0}, {"tutorial", 1},
                                {"damageLevel", 1}, {"armorLevel", 1}, {"wheelsLevel", 1}, {"reloadLevel", 1}})
        store->SetInt(key, value);
    Engine engine = MakeEngine();
    engine.screenWidth = GetParam().w;
    engine.screenHeight = GetParam().h;
    scene = MakeScene(engine, 1);
    SceneLoader(std::string(TL_SOURCE_DIR) + "/assets").LoadSceneAsset("scenes/Game.json", *scene);
    gm = scene->FindFirst<GameManager>(true);
    ASSERT_NE(gm, nullptr);
  }
  Rect At(const std::string& path) {
    scene->Get<UiSystem>()->Layout();
    SceneObject* o = scene->Find(path);
    EXPECT_NE(o, nullptr) << path;
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    EXPECT_TRUE(rt && o->activeInHierarchy()) << path << " is not shown";
    return rt ? rt->worldRect() : Rect{};
  }
  static bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  void ExpectOnScreen(const std::vector<std::string>& paths) {
    for (auto& p : paths) {
      Rect r = At(p);
      EXPECT_GE(r.x, -0.5f) << p;
      EXPECT_GE(r.y, -0.5f) << p;
      EXPECT_LE(r.x + r.width, GetParam().w + 0.5f) << p;
      EXPECT_LE(r.y + r.height, GetParam().h + 0.5f) << p;
    }
  }
  void ExpectApart(const std::vector<std::pair<std::string, std::string>>& pairs) {
    for (auto& [a, b] : pairs) EXPECT_FALSE(Overlap(At(a), At(b))) << a << " overlaps " << b;
  }
  GameManager* gm = nullptr;
};

TEST_P(HudLayout, TheMenuAndTheFirstRunHintLeaveEachOtherFree) {
  Open(true);
  Run(1.2f);  // the tutorial's interface comes a second after the start, over the menu
  const std::string shop = "MenuCanvas/Shop";
  ExpectOnScreen({shop, "MenuCanvas/PlayBtn", "MenuCanvas/Title", "TopBar/Coins", "TutorialUI/Hint0/Bubble"});
  ExpectApart({{shop, "MenuCanvas/PlayBtn"}, {shop, "MenuCanvas/Title"}, {shop, "MenuCanvas/Subtitle"},
               {shop, "TopBar/Coins"}, {"TopBar/Coins", "MenuCanvas/Title"},
               {"TutorialUI/Hint0/Bubble", shop}, {"TutorialUI/Hint0/Hand", shop},
               {"TutorialUI/Hint0/Bubble", "MenuCanvas/PlayBtn"}, {"TutorialUI/Hint0/Hand", "MenuCanvas/PlayBtn"}});
}

TEST_P(HudLayout, ThePlayScreensWidgetsKeepApartAndTheCrosshairIsOnTheAimPoint) {
  Open(false);
  Frames(1);
  gm->PlayBtn();
  Run(3.f);  // the crosshair eases onto the aim point
  const std::string hud = "Game/HUD/";
  ExpectOnScreen({hud + "ShootBtn", hud + "BottomPanel/ViewBtn", hud + "TankHealthbar", hud + "CanvasMinimap",
                  hud + "Crosshair3rd", "TopBar/Coins"});
  ExpectApart({{hud + "Crosshair3rd", hud + "CanvasMinimap"}, {hud + "Crosshair3rd", hud + "ShootBtn"},
               {hud + "Crosshair3rd", hud + "TankHealthbar"}, {hud + "ShootBtn", hud + "BottomPanel/ViewBtn"},
               {hud + "CanvasMinimap", hud + "ShootBtn"}, {hud + "CanvasMinimap", "TopBar/Coins"},
               {hud + "TankHealthbar", "TopBar/Coins"}});
  // Every kill mark clear of the coins, the health bar and the minimap.
  for (SceneObject* row = scene->Find(hud + "KillMarks"); Transform* t : row->transform().children()) {
    RectTransform* mark = t->object().GetComponent<RectTransform>();
    if (!mark || !t->object().activeInHierarchy()) continue;
    for (const char* other : {"TopBar/Coins", "Game/HUD/TankHealthbar", "Game/HUD/CanvasMinimap"})
      EXPECT_FALSE(Overlap(mark->worldRect(), At(other))) << t->object().name << " overlaps " << other;
  }

  // The minimap's camera draws inside its frame.
  Camera* minimap = scene->Find("Game/MinimapCamera")->GetComponent<Camera>();
  Camera::PixelRect view = minimap->pixelRect();
  Rect frame = At(hud + "CanvasMinimap");
  EXPECT_GE(view.x, frame.x);
  EXPECT_GE(view.y, frame.y);
  EXPECT_LE(view.x + view.width, frame.x + frame.width + 0.5f);
  EXPECT_LE(view.y + view.height, frame.y + frame.height + 0.5f);
  EXPECT_GT(view.width, 0.9f * frame.width);

  // The crosshair's centre is where the camera sees the gun's aim point.
  TankController* tank = scene->FindFirst<TankController>();
  Vec3 aim = Camera::Main(*scene)->WorldToScreenPoint(tank->AimPoint());
  Vec2 centre = At(hud + "Crosshair3rd").center();
  EXPECT_NEAR(centre.x, aim.x, 2.f);
  EXPECT_NEAR(centre.y, aim.y, 2.f);
}

TEST_P(HudLayout, TheLossPanelsNumbersSitBesideTheirCaptions) {
  Open(false);
  Frames(1);
  gm->PlayBtn();
  gm->Lose();
  Run(2.2f);
  const std::string box = "Panels/LosePanel/Box/";
  ExpectOnScreen({box + "ContinueBtn", box + "HomeBtn", "Panels/LevelNumber", box + "NetChange"});
  ExpectApart({{box + "LevelCaption", "Panels/LevelNumber"}, {box + "RewardCaption", "Panels/LevelReward"},
               {box + "RepairCaption", box + "RepairCost"}, {box + "NetCaption", box + "NetChange"},
               {box + "NetCaption", box + "ContinueBtn"}, {box + "NetChange", box + "HomeBtn"},
               {box + "LevelCaption", box + "RewardCaption"}, {box + "RepairCaption", box + "NetCaption"}});
  // Each number on the same line as its caption.
  for (auto [caption, value] : {std::pair<std::string, std::string>{box + "LevelCaption", "Panels/LevelNumber"},
                                {box + "RewardCaption", "Panels/LevelReward"},
                                {box + "RepairCaption", box + "RepairCost"}, {box + "NetCaption", box + "NetChange"}})
    EXPECT_NEAR(At(caption).center().y, At(value).center().y, 1.f) << value;
}

const WindowSize kSizes[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {2560, 1080}, {3440, 1440},
                             {3840, 2160}};
INSTANTIATE_TEST_SUITE_P(Windows, HudLayout, ::testing::ValuesIn(kSizes), [](const auto& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

}  // namespace hud_layout_test
}  // namespace tl::test
