// A widget's rectangles read right after a change, with no frame and no layout between, are
// what a layout of the changed scene from nothing gives: the layout works widgets out again only
// when something they depend on changed, and a read must never see an older layout than that.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/store/PlayerSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace tl {
namespace ui_layout_on_read_test {

constexpr float kFrame = 1.f / 60.f;

// A HUD scaled from a reference resolution, with a panel stretched inside margins, a widget in
// the panel's top right corner, a widget under the panel that starts hidden, a row of two marks
// and an enemy's bar on a world canvas seen by the camera.
// The game's HUD canvas has no RectTransform of its own and hangs under the game's root object;
// the tests' canvases mostly have one and stand alone.
enum class CanvasKind { WithRect, WithoutRect, UnderAParent };

struct Hud {
  Log log;
  Preferences preferences;
  std::unique_ptr<Scene> scene;
  UiSystem* ui = nullptr;
  SceneObject* holder = nullptr;  // the canvas's parent, when it has one
  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  SceneObject* widget = nullptr;
  SceneObject* hidden = nullptr;
  SceneObject* row = nullptr;
  SceneObject* firstMark = nullptr;
  SceneObject* secondMark = nullptr;
  SceneObject* camera = nullptr;
  SceneObject* bar = nullptr;
  SceneObject* barFill = nullptr;

  RectTransform& Rt(SceneObject* o) const { return *o->GetComponent<RectTransform>(); }
  SceneObject& Widget(const std::string& name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                      Vec2 size) {
    SceneObject& o = scene->CreateObject(name, &parent->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    o.AddComponent<Image>();
    return o;
  }

  explicit Hud(CanvasKind kind) {
    RegisterUiTypes();
    log.echoToStderr = false;
    Engine e;
    e.screenWidth = 800;
    e.screenHeight = 600;
    e.log = &log;
    e.preferences = &preferences;
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    AddRendering(*scene, "");
    ui = scene->Get<UiSystem>();

    if (kind == CanvasKind::UnderAParent) holder = &scene->CreateObject("GameRoot");
    canvas = &scene->CreateObject("Canvas", holder ? &holder->transform() : nullptr);
    if (kind == CanvasKind::WithRect) canvas->AddComponent<RectTransform>();
    Canvas& c = canvas->AddComponent<Canvas>();
    c.referenceResolution = {1600, 1200};
    c.matchWidthOrHeight = 0.5f;
    panel = &Widget("Panel", canvas, {0, 0}, {1, 1}, {0, 0}, {-100, -80});
    widget = &Widget("Corner", panel, {1, 1}, {1, 1}, {-30, -20}, {120, 60});
    Rt(widget).pivot = {1, 1};
    hidden = &Widget("Hidden", panel, {0, 0}, {0, 0}, {50, 40}, {80, 80});
    hidden->SetActive(false);
    row = &Widget("Row", canvas, {0, 1}, {0, 1}, {300, -60}, {500, 80});
    row->AddComponent<HorizontalLayoutGroup>().spacing = 12;
    firstMark = &Widget("FirstMark", row, {0, 0}, {0, 0}, {0, 0}, {40, 40});
    secondMark = &Widget("SecondMark", row, {0, 0}, {0, 0}, {0, 0}, {40, 40});

    camera = &scene->CreateObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>().fieldOfView = 60;
    bar = &scene->CreateObject("HealthBar");
    bar->transform().SetPosition({1, 2, 15});
    bar->transform().SetLocalScale(Vec3(0.01f));
    bar->AddComponent<RectTransform>().sizeDelta = {160, 22};
    bar->AddComponent<Canvas>().worldSpace = true;
    barFill = &Widget("Fill", bar, {0, 0}, {1, 1}, {0, 0}, {-6, -6});
  }
};

// A change, made by a behaviour, which reads the widget right after it in the same Update.
struct ChangesAndReads : Behaviour {
  std::function<void()> change;
  RectTransform* target = nullptr;
  Rect rect, worldRect;
  bool ran = false;
  void Update() override {
    if (ran) return;
    change();
    rect = target->rect();
    worldRect = target->worldRect();
    ran = true;
  }
};

struct ReadCase {
  const char* name;
  // Steps of change: on the laid-out HUD a frame passes after each but the last, after which the
  // widget is read at once.
  std::vector<std::function<void(Hud&)>> steps;
  SceneObject* Hud::*read;
  bool byBehaviour = false;  // the last step is made by a behaviour in the middle of a frame
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::string Describe(const Rect& r) {
  return "{" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + "}";
}

const Rect* DrawnRect(const UiSystem& ui, const SceneObject& o) {
  for (const UiDrawItem& it : ui.drawItems())
    if (it.graphic && &it.graphic->object() == &o) return &it.rect;
  return nullptr;
}

class UiLayoutOnRead : public ::testing::TestWithParam<std::tuple<ReadCase, CanvasKind>> {};

TEST_P(UiLayoutOnRead, ARectReadRightAfterTheChangeIsTheOneAFreshLayoutGives) {
  const ReadCase& c = std::get<0>(GetParam());
  const CanvasKind kind = std::get<1>(GetParam());
  // The reference: the same HUD with every change made before it was ever laid out.
  Hud fresh(kind);
  for (const auto& step : c.steps) step(fresh);
  fresh.ui->Layout();
  const RectTransform& want = fresh.Rt(fresh.*c.read);
  const Rect wantRect = want.laidOutRect(), wantWorld = want.laidOutWorldRect();

  Hud hud(kind);
  hud.scene->Frame(kFrame);
  RectTransform& got = hud.Rt(hud.*c.read);
  const Rect before = got.laidOutWorldRect();
  for (size_t i = 0; i + 1 < c.steps.size(); ++i) {
    c.steps[i](hud);
    hud.scene->Frame(kFrame);
  }
  Rect gotRect, gotWorld;
  if (c.byBehaviour) {
    auto& b = hud.scene->CreateObject("Changer").AddComponent<ChangesAndReads>();
    b.change = [&] { c.steps.back()(hud); };
    b.target = &got;
    hud.scene->Frame(kFrame);
    ASSERT_TRUE(b.ran);
    gotRect = b.rect;
    gotWorld = b.worldRect;
  } else {
    c.steps.back()(hud);
    gotRect = got.rect();
    gotWorld = got.worldRect();
  }
  EXPECT_NE(wantWorld, before) << "the change must move or resize the widget on screen, else it shows nothing";
  EXPECT_EQ(gotRect, wantRect) << Describe(gotRect) << " instead of " << Describe(wantRect);
  EXPECT_EQ(gotWorld, wantWorld) << Describe(gotWorld) << " instead of " << Describe(wantWorld);

  // The draw order's rectangle agrees, and the next frame keeps it.
  hud.ui->Layout();
  const Rect* drawn = DrawnRect(*hud.ui, *(hud.*c.read));
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(*drawn, wantWorld) << "drawn at " << Describe(*drawn);
  hud.scene->Frame(kFrame);
  EXPECT_EQ(got.worldRect(), wantWorld) << "after the next frame";
}

const ReadCase kReadCases[] = {
    {"OwnSize", {[](Hud& h) { h.Rt(h.widget).sizeDelta = {70, 30}; }}, &Hud::widget},
    {"OwnPosition", {[](Hud& h) { h.Rt(h.widget).anchoredPosition = {-5, -45}; }}, &Hud::widget},
    {"OwnAnchorsAndPivot",
     {[](Hud& h) {
       h.Rt(h.widget).anchorMin = {0, 0.5f};
       h.Rt(h.widget).pivot = {0, 0.5f};
     }},
     &Hud::widget},
    {"ParentSize", {[](Hud& h) { h.Rt(h.panel).sizeDelta = {-300, -200}; }}, &Hud::widget},
    {"ParentAnchors", {[](Hud& h) { h.Rt(h.panel).anchorMax = {0.5f, 1}; }}, &Hud::widget},
    {"ParentScale", {[](Hud& h) { h.panel->transform().SetLocalScale(Vec3(1.5f)); }}, &Hud::widget},
    {"ScreenResize",
     {[](Hud& h) {
       h.scene->engine().screenWidth = 1024;
       h.scene->engine().screenHeight = 768;
     }},
     &Hud::widget},
    {"ReferenceResolution", {[](Hud& h) { h.canvas->GetComponent<Canvas>()->referenceResolution = {800, 600}; }},
     &Hud::widget},
    {"MatchWidthOrHeight", {[](Hud& h) {
       h.canvas->GetComponent<Canvas>()->referenceResolution = {1600, 600};
       h.canvas->GetComponent<Canvas>()->matchWidthOrHeight = 1;
     }},
     &Hud::widget},
    {"PlayersHudScale", {[](Hud& h) { h.preferences.hudScale = 1.25f; }}, &Hud::widget},
    {"MovedThroughItsTransform", {[](Hud& h) { h.widget->transform().SetLocalPosition({-120, 40, 0}); }},
     &Hud::widget},
    {"HiddenWidgetShownAfterItsParentResized",
     {[](Hud& h) { h.Rt(h.panel).sizeDelta = {-400, -300}; }, [](Hud& h) { h.hidden->SetActive(true); }},
     &Hud::hidden},
    {"HiddenWidgetShownAfterItsParentMoved",
     {[](Hud& h) { h.Rt(h.panel).anchoredPosition = {90, -70}; }, [](Hud& h) { h.hidden->SetActive(true); }},
     &Hud::hidden},
    {"WidgetShownAgainAfterItsParentMoved",
     {[](Hud& h) { h.hidden->SetActive(true); },
      [](Hud& h) {
        h.hidden->SetActive(false);
        h.Rt(h.panel).anchoredPosition = {90, -70};
      },
      [](Hud& h) { h.hidden->SetActive(true); }},
     &Hud::hidden},
    {"SiblingInARowWidened", {[](Hud& h) { h.Rt(h.firstMark).sizeDelta = {90, 40}; }}, &Hud::secondMark},
    {"RowsSpacing", {[](Hud& h) { h.row->GetComponent<HorizontalLayoutGroup>()->spacing = -10; }},
     &Hud::secondMark},
    {"ByABehaviourInTheSameFrame", {[](Hud& h) { h.Rt(h.widget).sizeDelta = {70, 30}; }}, &Hud::widget, true},
    {"ParentChangedByABehaviourInTheSameFrame", {[](Hud& h) { h.Rt(h.panel).anchoredPosition = {-60, 25}; }},
     &Hud::widget, true},
    {"ScreenResizedInTheSameFrame", {[](Hud& h) { h.scene->engine().screenWidth = 640; }}, &Hud::widget, true},
    {"WorldCanvasMoved", {[](Hud& h) { h.bar->transform().SetPosition({-2, 1, 10}); }}, &Hud::barFill},
    {"WorldCanvasResized", {[](Hud& h) { h.Rt(h.bar).sizeDelta = {100, 30}; }}, &Hud::barFill},
    {"WorldCanvasCameraMoved", {[](Hud& h) { h.camera->transform().SetPosition({0.5f, -1, 3}); }}, &Hud::barFill},
    {"WorldCanvasMovedByABehaviourInTheSameFrame", {[](Hud& h) { h.bar->transform().SetPosition({3, 0, 20}); }},
     &Hud::barFill, true},
};

// The canvas's parent turns: the canvas is placed over the screen again (a move or a scale of
// the parent it undoes whole), and its widgets turn with it.
const ReadCase kCarriedCases[] = {
    {"CanvasTurnedWithItsParent", {[](Hud& h) { h.holder->transform().SetEulerAngles({0, 0, 30}); }}, &Hud::widget},
};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ReadCase, CanvasKind>>& info) {
  const char* kinds[] = {"", "OnACanvasWithoutARect", "OnACanvasUnderAParent"};
  return std::string(std::get<0>(info.param).name) + kinds[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(UiLayout, UiLayoutOnRead,
                         ::testing::Combine(::testing::ValuesIn(kReadCases),
                                            ::testing::Values(CanvasKind::WithRect, CanvasKind::WithoutRect,
                                                              CanvasKind::UnderAParent)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(UiLayoutCarried, UiLayoutOnRead,
                         ::testing::Combine(::testing::ValuesIn(kCarriedCases),
                                            ::testing::Values(CanvasKind::UnderAParent)),
                         CaseName);

// Frames in which nothing changes leave every widget and transform alone, and a change after
// them is still seen: the layout that skips unchanged widgets notices the next change.
TEST(UiLayoutSkipsUnchanged, SteadyFramesMoveNothingAndTheNextChangeShows) {
  Hud hud(CanvasKind::UnderAParent);
  hud.scene->Frame(kFrame);
  std::vector<std::pair<const Transform*, unsigned>> versions;
  for (SceneObject* o : {hud.canvas, hud.panel, hud.widget, hud.row, hud.firstMark, hud.secondMark, hud.barFill})
    versions.push_back({&o->transform(), o->transform().version()});
  Rect corner = hud.Rt(hud.widget).worldRect();
  for (int i = 0; i < 5; ++i) hud.scene->Frame(kFrame);
  for (auto [t, version] : versions) EXPECT_EQ(t->version(), version) << t->object().name;
  EXPECT_EQ(hud.Rt(hud.widget).worldRect(), corner);

  hud.Rt(hud.panel).sizeDelta = {-200, -80};  // 50 units narrower on each side: the corner comes in
  hud.scene->Frame(kFrame);
  Rect moved = hud.Rt(hud.widget).laidOutWorldRect();
  float scale = hud.canvas->transform().localScale().x;
  EXPECT_FLOAT_EQ(moved.x, corner.x - 50 * scale);
  EXPECT_FLOAT_EQ(moved.width, corner.width);
}

}  // namespace ui_layout_on_read_test
}  // namespace tl
