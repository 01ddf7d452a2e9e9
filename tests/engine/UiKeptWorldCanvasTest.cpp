// A canvas that only moved (a world canvas following its enemy) or did not change at all (the
// HUD) is drawn again from what its last walk found. Whatever else changes in it (a widget's size
// or place, a node shown or hidden, a part enabled or disabled, a child added, destroyed,
// re-parented or put in another order, the canvas itself disabled, nested, re-ordered or resized
// with the screen) must give the draw list a fresh walk of every node gives, item for item.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace tl {
namespace ui_kept_world_canvas_test {

constexpr float kFrame = 1.f / 60.f;

// A widget stretched over its parent, inset by `inset` units on every side.
RectTransform& Stretched(SceneObject& o, float inset) {
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {-2 * inset, -2 * inset};
  return rt;
}

// The battlefield's world canvases in small: two enemies' bars (a back and a fill), a chevron of
// two nested triangles, and a tag whose masked window holds a label and a button; a screen
// canvas over them all; a row of pips arranged by a layout group.
struct Field {
  Input input;
  Log log;
  std::unique_ptr<Scene> scene;
  UiSystem* ui = nullptr;
  Camera* camera = nullptr;
  SceneObject* enemyA = nullptr;
  SceneObject* barA = nullptr;
  SceneObject* backA = nullptr;
  SceneObject* fillA = nullptr;
  SceneObject* shieldA = nullptr;  // hidden until a case shows it
  SceneObject* barB = nullptr;
  SceneObject* chevron = nullptr;
  SceneObject* chevronFill = nullptr;
  SceneObject* tag = nullptr;
  SceneObject* window = nullptr;
  SceneObject* knob = nullptr;
  HorizontalLayoutGroup* pips = nullptr;

  Field() {
    RegisterUiTypes();
    log.echoToStderr = false;
    Engine e;
    e.input = &input;
    e.screenWidth = 800;
    e.screenHeight = 600;
    e.log = &log;
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    AddRendering(*scene, "");
    ui = scene->Get<UiSystem>();
    SceneObject& cam = scene->CreateObject("Main Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<Camera>();

    enemyA = &scene->CreateObject("EnemyA");
    enemyA->transform().SetPosition({-2, 0, 10});
    barA = &WorldCanvas("HealthBar", &enemyA->transform(), {0, 1.5f, 0}, {160, 22}, -10);
    backA = &scene->CreateObject("Back", &barA->transform());
    Stretched(*backA, 0);
    backA->AddComponent<Image>().color = {0.08f, 0.08f, 0.08f, 0.75f};
    fillA = &scene->CreateObject("Fill", &barA->transform());
    Stretched(*fillA, 3);
    Image& fill = fillA->AddComponent<Image>();
    fill.color = {0.92f, 0.22f, 0.16f, 1};
    fill.type = ImageType::Filled;
    fill.fillAmount = 0.6f;
    shieldA = &scene->CreateObject("Shield", &barA->transform());
    Stretched(*shieldA, 5);
    shieldA->AddComponent<Image>().color = {0.2f, 0.4f, 0.9f, 1};
    shieldA->SetActive(false);

    barB = &WorldCanvas("HealthBarB", nullptr, {2, 1.5f, 15}, {160, 22}, -10);
    SceneObject& backB = scene->CreateObject("Back", &barB->transform());
    Stretched(backB, 0);
    backB.AddComponent<Image>();

    chevron = &WorldCanvas("Chevron", nullptr, {0, 3, 12}, {60, 48}, -12);
    SceneObject& edge = scene->CreateObject("Edge", &chevron->transform());
    edge.AddComponent<RectTransform>().sizeDelta = {60, 48};
    edge.AddComponent<Image>().shape = ImageShape::TriangleDown;
    chevronFill = &scene->CreateObject("Fill", &edge.transform());
    auto& cf = chevronFill->AddComponent<RectTransform>();
    cf.anchoredPosition = {0, 4};
    cf.sizeDelta = {42, 34};
    chevronFill->AddComponent<Image>().shape = ImageShape::TriangleDown;

    tag = &WorldCanvas("Tag", nullptr, {-1, -1, 8}, {120, 60}, -10);
    window = &scene->CreateObject("Window", &tag->transform());
    Stretched(*window, 4);
    window->AddComponent<Image>();
    window->AddComponent<Mask>();
    SceneObject& label = scene->CreateObject("Label", &window->transform());
    label.AddComponent<RectTransform>().sizeDelta = {100, 20};
    label.AddComponent<Text>().text = "3/5";
    knob = &scene->CreateObject("Knob", &window->transform());
    auto& kr = knob->AddComponent<RectTransform>();
    kr.anchoredPosition = {30, 0};
    kr.sizeDelta = {20, 20};
    knob->AddComponent<Image>();
    knob->AddComponent<Button>().normalColor = {0.8f, 0.9f, 1, 1};  // a tint of its own, seen in the list

    SceneObject& row = WorldCanvas("Pips", nullptr, {1, -2, 9}, {90, 20}, -10);
    pips = &row.AddComponent<HorizontalLayoutGroup>();
    pips->spacing = 4;
    for (int i = 0; i < 3; ++i) {
      SceneObject& pip = scene->CreateObject("Pip" + std::to_string(i), &row.transform());
      pip.AddComponent<RectTransform>().sizeDelta = {20, 20};
      pip.AddComponent<Image>();
    }

    SceneObject& hud = scene->CreateObject("Hud");
    hud.AddComponent<RectTransform>();
    hud.AddComponent<Canvas>();
    SceneObject& panel = scene->CreateObject("Panel", &hud.transform());
    panel.AddComponent<RectTransform>().sizeDelta = {200, 50};
    panel.AddComponent<Image>();
  }

  SceneObject& WorldCanvas(const std::string& name, Transform* parent, Vec3 localPosition, Vec2 size, int order) {
    SceneObject& o = scene->CreateObject(name, parent);
    o.transform().SetLocalPosition(localPosition);
    o.transform().SetLocalScale(Vec3(0.01f));
    o.AddComponent<RectTransform>().sizeDelta = size;
    Canvas& c = o.AddComponent<Canvas>();
    c.worldSpace = true;
    c.sortingOrder = order;
    return o;
  }
};

std::string Describe(const UiDrawItem& it) {
  std::string s = it.graphic ? it.graphic->object().name : "?";
  s += it.kind == UiDrawItem::Kind::Graphic ? "" : it.kind == UiDrawItem::Kind::MaskBegin ? " (mask)" : " (mask end)";
  return s;
}

// Every item the same, field by field: a kept placing is the same arithmetic as a walk.
void ExpectSameDrawList(const std::vector<UiDrawItem>& got, const std::vector<UiDrawItem>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    const UiDrawItem& g = got[i];
    const UiDrawItem& w = want[i];
    SCOPED_TRACE("item " + std::to_string(i) + ": " + Describe(w) + ", kept: " + Describe(g));
    EXPECT_EQ(g.kind, w.kind);
    EXPECT_EQ(g.graphic, w.graphic);
    EXPECT_EQ(g.mask, w.mask);
    EXPECT_EQ(g.depth, w.depth);
    EXPECT_EQ(g.enclosingMask, w.enclosingMask);
    EXPECT_EQ(g.material, w.material);
    EXPECT_EQ(g.tint, w.tint);
    EXPECT_EQ(g.rect, w.rect);
    EXPECT_EQ(g.scale, w.scale);
    EXPECT_EQ(g.worldSpace, w.worldSpace);
  }
}

bool SameDrawList(const std::vector<UiDrawItem>& a, const std::vector<UiDrawItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].graphic != b[i].graphic || a[i].kind != b[i].kind || !(a[i].rect == b[i].rect) ||
        !(a[i].tint == b[i].tint) || !(a[i].material == b[i].material))
      return false;
  return true;
}

struct ChangeCase {
  const char* name;
  std::function<void(Field&)> change;
  bool changesDrawList;  // so that a change that does nothing cannot pass for one that is seen
  bool frameBetween = false;  // the change completes at the end of a frame (destruction)
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class UiKeptWorldCanvas : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(UiKeptWorldCanvas, GivesWhatAFreshWalkGives) {
  const ChangeCase& c = GetParam();
  Field f;
  f.scene->Frame(kFrame);
  f.scene->Frame(kFrame);  // every canvas walked and recorded, then placed again
  f.ui->Layout();
  const std::vector<UiDrawItem> before = f.ui->drawItems();
  ASSERT_FALSE(before.empty());

  c.change(f);
  if (c.frameBetween) f.scene->Frame(kFrame);
  f.ui->Layout();
  const std::vector<UiDrawItem> kept = f.ui->drawItems();
  f.ui->ForgetCanvasContent();
  f.ui->Layout();
  const std::vector<UiDrawItem> fresh = f.ui->drawItems();

  ExpectSameDrawList(kept, fresh);
  EXPECT_EQ(!SameDrawList(before, fresh), c.changesDrawList) << "the change did not do what the case says";
  // And the frame after keeps agreeing.
  f.scene->Frame(kFrame);
  f.ui->Layout();
  const std::vector<UiDrawItem> next = f.ui->drawItems();
  f.ui->ForgetCanvasContent();
  f.ui->Layout();
  ExpectSameDrawList(next, f.ui->drawItems());
}

RectTransform& Rt(SceneObject* o) { return *o->GetComponent<RectTransform>(); }

INSTANTIATE_TEST_SUITE_P(
    Changes, UiKeptWorldCanvas,
    ::testing::Values(
        ChangeCase{"NothingChanged", [](Field&) {}, false},
        ChangeCase{"FillAmountChanged", [](Field& f) { f.fillA->GetComponent<Image>()->fillAmount = 0.2f; }, false},
        ChangeCase{"EnemyMoved", [](Field& f) { f.enemyA->transform().SetPosition({-3, 0.5f, 11}); }, true},
        ChangeCase{"BarGrownOnScreen", [](Field& f) { f.barA->transform().SetLocalScale(Vec3(0.02f)); }, true},
        ChangeCase{"CameraTurned",
                   [](Field& f) { f.camera->transform().SetEulerAngles({0, 4, 0}); }, true},
        ChangeCase{"CameraMoved", [](Field& f) { f.camera->transform().SetPosition({0.4f, 0.3f, -1.5f}); }, true},
        ChangeCase{"CameraTurnedAwayFromABar",
                   [](Field& f) { f.camera->transform().SetEulerAngles({0, 40, 0}); }, true},
        ChangeCase{"EnemyTurnedCarryingItsBar", [](Field& f) { f.enemyA->transform().SetEulerAngles({0, 0, 30}); },
                   true},
        ChangeCase{"BarTurnedInPlace", [](Field& f) { f.barA->transform().SetLocalEulerAngles({0, 50, 0}); }, false},
        ChangeCase{"BarMovedBehindTheCamera", [](Field& f) { f.barB->transform().SetPosition({2, 1.5f, -5}); }, true},
        ChangeCase{"BarMovedOffTheScreen", [](Field& f) { f.barB->transform().SetPosition({60, 1.5f, 15}); }, true},
        ChangeCase{"CanvasHiddenForAFrameAndShownAgain",
                   [](Field& f) {
                     f.barB->SetActive(false);
                     f.scene->Frame(kFrame);
                     f.barB->SetActive(true);
                   },
                   false},
        ChangeCase{"CanvasMovedToAnotherEnemy",
                   [](Field& f) { f.barB->transform().SetParent(&f.enemyA->transform(), false); }, true},
        ChangeCase{"ScreenResized", [](Field& f) { f.scene->engine().screenWidth = 640; }, true},
        ChangeCase{"FillResized", [](Field& f) { Rt(f.fillA).sizeDelta = {-20, -6}; }, true},
        ChangeCase{"BarResized", [](Field& f) { Rt(f.barA).sizeDelta = {100, 30}; }, true},
        ChangeCase{"FillMovedThroughItsTransform",
                   [](Field& f) { f.fillA->transform().SetLocalPosition({12, 0, 0}); }, true},
        ChangeCase{"NestedFillMoved", [](Field& f) { Rt(f.chevronFill).anchoredPosition = {5, 8}; }, true},
        ChangeCase{"NestedFillScaled",
                   [](Field& f) { f.chevronFill->transform().SetLocalScale({2, 1.5f, 1}); }, true},
        ChangeCase{"BackHidden", [](Field& f) { f.backA->SetActive(false); }, true},
        ChangeCase{"BackImageDisabled", [](Field& f) { f.backA->GetComponent<Image>()->SetEnabled(false); }, true},
        ChangeCase{"HiddenChildShown", [](Field& f) { f.shieldA->SetActive(true); }, true},
        ChangeCase{"NestedFillLiftedBesideTheEdgeAndDrawnFirst",
                   [](Field& f) {
                     // The chevron's fill moves up a level, beside the edge it sat in, and the
                     // edge goes last: the fill is now drawn beneath it.
                     Transform& edge = *f.chevronFill->transform().parent();
                     f.chevronFill->transform().SetParent(&f.chevron->transform(), false);
                     edge.SetParent(nullptr, false);
                     edge.SetParent(&f.chevron->transform(), false);
                   },
                   true},
        ChangeCase{"SiblingsReordered",
                   [](Field& f) {
                     f.backA->transform().SetParent(nullptr, false);
                     f.backA->transform().SetParent(&f.barA->transform(), false);
                   },
                   true},
        ChangeCase{"WidgetMovedToAnotherCanvas",
                   [](Field& f) { f.fillA->transform().SetParent(&f.barB->transform(), false); }, true},
        ChangeCase{"ChildAdded",
                   [](Field& f) {
                     SceneObject& mark = f.scene->CreateObject("Mark", &f.barA->transform());
                     mark.AddComponent<RectTransform>().sizeDelta = {10, 10};
                     mark.AddComponent<Image>();
                   },
                   true},
        ChangeCase{"TextAddedToANode", [](Field& f) { f.backA->AddComponent<Text>().text = "!"; }, true},
        ChangeCase{"ChildDestroyed", [](Field& f) { f.scene->Destroy(*f.backA); }, true, true},
        ChangeCase{"ImageDestroyed", [](Field& f) { f.scene->Destroy(*f.fillA->GetComponent<Image>()); }, true, true},
        ChangeCase{"CanvasDeactivated", [](Field& f) { f.barB->SetActive(false); }, true},
        ChangeCase{"CanvasDisabledAndEnabledAgain",
                   [](Field& f) {
                     f.barB->GetComponent<Canvas>()->SetEnabled(false);
                     f.barB->GetComponent<Canvas>()->SetEnabled(true);
                   },
                   false},
        ChangeCase{"CanvasReordered", [](Field& f) { f.barB->GetComponent<Canvas>()->sortingOrder = -20; }, true},
        ChangeCase{"CanvasNestedUnderAnother",
                   [](Field& f) { f.barB->transform().SetParent(&f.barA->transform(), true); }, true},
        ChangeCase{"CanvasTurnedToTheScreen", [](Field& f) { f.tag->GetComponent<Canvas>()->worldSpace = false; },
                   true},
        ChangeCase{"MaskDisabled", [](Field& f) { f.window->GetComponent<Mask>()->SetEnabled(false); }, true},
        ChangeCase{"ButtonNotInteractable", [](Field& f) { f.knob->GetComponent<Button>()->interactable = false; },
                   true},
        ChangeCase{"ButtonDisabled", [](Field& f) { f.knob->GetComponent<Button>()->SetEnabled(false); }, true},
        ChangeCase{"HudPanelResized",
                   [](Field& f) { f.scene->Find("Hud/Panel")->GetComponent<RectTransform>()->sizeDelta = {120, 60}; },
                   true},
        ChangeCase{"HudPanelMovedThroughItsTransform",
                   [](Field& f) { f.scene->Find("Hud/Panel")->transform().SetLocalPosition({-40, 10, 0}); }, true},
        ChangeCase{"HudPanelHidden", [](Field& f) { f.scene->Find("Hud/Panel")->SetActive(false); }, true},
        ChangeCase{"HudPanelMovedOntoABar",
                   [](Field& f) { f.scene->Find("Hud/Panel")->transform().SetParent(&f.barB->transform(), false); },
                   true},
        ChangeCase{"HudPanelImageDisabled",
                   [](Field& f) { f.scene->Find("Hud/Panel")->GetComponent<Image>()->SetEnabled(false); }, true},
        ChangeCase{"RowSpacingChanged", [](Field& f) { f.pips->spacing = 10; }, true},
        ChangeCase{"MaterialChanged",
                   [](Field& f) { f.fillA->GetComponent<Image>()->material.stencilComp = UiMaterial::NotEqual; },
                   true}),
    [](const ::testing::TestParamInfo<ChangeCase>& i) { return std::string(i.param.name); });

// A canvas turned back into a world canvas after its nodes changed while it was a screen one:
// what its old record points at is not taken for what is there now.
TEST(UiKeptWorldCanvasRecord, ACanvasBackInTheWorldAfterItsNodesWentIsWalkedAnew) {
  Field f;
  f.scene->Frame(kFrame);
  Canvas& tag = *f.tag->GetComponent<Canvas>();
  tag.worldSpace = false;
  f.scene->Destroy(*f.knob);
  f.scene->Frame(kFrame);
  SceneObject& other = f.scene->CreateObject("Other", &f.window->transform());
  other.AddComponent<RectTransform>().sizeDelta = {30, 30};
  other.AddComponent<Image>();
  tag.worldSpace = true;
  f.ui->Layout();
  const std::vector<UiDrawItem> kept = f.ui->drawItems();
  f.ui->ForgetCanvasContent();
  f.ui->Layout();
  ExpectSameDrawList(kept, f.ui->drawItems());
  bool otherDrawn = false;
  for (const UiDrawItem& it : kept) otherDrawn = otherDrawn || &it.graphic->object() == &other;
  EXPECT_TRUE(otherDrawn);
}

// A behaviour that changes a bar in the middle of a frame: the reads it makes then, and the
// next layout, see the change.
struct ShrinksTheFill : Behaviour {
  SceneObject* fill = nullptr;
  bool armed = false;
  Rect seen;
  void Update() override {
    if (!armed) return;
    fill->GetComponent<RectTransform>()->sizeDelta = {-60, -6};
    seen = fill->GetComponent<RectTransform>()->worldRect();
  }
};

TEST(UiKeptWorldCanvasRecord, AChangeMadeByABehaviourShowsInTheSameFrame) {
  Field f;
  auto& shrink = f.scene->CreateObject("Shrinker").AddComponent<ShrinksTheFill>();
  shrink.fill = f.fillA;
  f.scene->Frame(kFrame);
  f.scene->Frame(kFrame);
  f.ui->Layout();
  const Rect wide = f.fillA->GetComponent<RectTransform>()->laidOutWorldRect();
  shrink.armed = true;
  f.scene->Frame(kFrame);
  EXPECT_LT(shrink.seen.width, wide.width - 1.f);
  f.ui->Layout();
  const UiDrawItem* drawn = nullptr;
  for (const UiDrawItem& it : f.ui->drawItems())
    if (&it.graphic->object() == f.fillA) drawn = &it;
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->rect, shrink.seen);
}

// A crowd of bars whose distances change every frame, some passing others, some going behind
// the camera and coming back, one spawned and one hidden on the way: each layout draws them in
// the order a fresh one gives, from the farthest to the nearest.
TEST(UiKeptWorldCanvasRecord, BarsThatPassEachOtherAreDrawnInTheOrderAFreshLayoutGives) {
  Field f;
  std::vector<SceneObject*> bars;
  for (int i = 0; i < 24; ++i) {
    SceneObject& bar = f.WorldCanvas("Crowd" + std::to_string(i), nullptr, {float(i % 6) - 3, 0.5f * float(i % 4), 6 + float(i)},
                                     {100, 20}, -10);
    Stretched(f.scene->CreateObject("Back", &bar.transform()), 0).object().AddComponent<Image>();
    bars.push_back(&bar);
  }
  for (int frame = 0; frame < 40; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    for (size_t i = 0; i < bars.size(); ++i) {
      // Each bar swings towards and away from the camera at its own pace, through its neighbours.
      const float t = float(frame) * (0.05f + 0.013f * float(i));
      bars[i]->transform().SetPosition({float(i % 6) - 3, 0.5f * float(i % 4), 14 + 12 * std::sin(t + float(i))});
    }
    if (frame == 10) f.WorldCanvas("Late", nullptr, {0, 0, 9}, {80, 20}, -10);
    if (frame == 20) bars[3]->SetActive(false);
    f.camera->transform().SetPosition({0.1f * float(frame), 0, -0.2f * float(frame)});
    f.scene->Frame(kFrame);
    f.ui->Layout();
    const std::vector<UiDrawItem> kept = f.ui->drawItems();
    f.ui->ForgetCanvasContent();
    f.ui->Layout();
    ExpectSameDrawList(kept, f.ui->drawItems());
  }
}

// Screen canvases keep their drawing order between layouts until a sorting order changes: each
// change shows at the next layout.
TEST(UiKeptCanvasOrder, ASortingOrderChangedBetweenLayoutsReordersTheScreenCanvases) {
  Field f;
  SceneObject& popup = f.scene->CreateObject("Popup");
  popup.AddComponent<RectTransform>();
  Canvas& popupCanvas = popup.AddComponent<Canvas>();
  popupCanvas.sortingOrder = 5;
  SceneObject& popupPanel = f.scene->CreateObject("PopupPanel", &popup.transform());
  popupPanel.AddComponent<RectTransform>().sizeDelta = {80, 40};
  Image& popupImage = popupPanel.AddComponent<Image>();
  Image& hudImage = *f.scene->Find("Hud/Panel")->GetComponent<Image>();
  Canvas& hudCanvas = *f.scene->Find("Hud")->GetComponent<Canvas>();
  auto popupInFront = [&] {
    f.ui->Layout();
    int popupAt = -1, hudAt = -1;
    const auto& items = f.ui->drawItems();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i].graphic == &popupImage) popupAt = int(i);
      if (items[i].graphic == &hudImage) hudAt = int(i);
    }
    EXPECT_GE(popupAt, 0);
    EXPECT_GE(hudAt, 0);
    return popupAt > hudAt;
  };
  struct Step {
    const char* what;
    int popupOrder, hudOrder;
    bool popupInFront;
  };
  const Step steps[] = {
      {"as authored", 5, 0, true},      {"the popup put behind", -5, 0, false}, {"and in front again", 5, 0, true},
      {"the HUD put in front", 5, 10, false}, {"the same orders again", 5, 10, false}, {"equal: scene order", 0, 0, true},
  };
  for (const Step& s : steps) {
    popupCanvas.sortingOrder = s.popupOrder;
    hudCanvas.sortingOrder = s.hudOrder;
    EXPECT_EQ(popupInFront(), s.popupInFront) << s.what;
    f.scene->Frame(kFrame);
  }
}

}  // namespace ui_kept_world_canvas_test
}  // namespace tl
