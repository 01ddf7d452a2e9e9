// World canvases: the health bars over enemies, laid out in canvas units and drawn where the main
// camera sees them, beneath the screen UI, catching no presses. The expected rectangles come
// from the pinhole projection worked out by hand, not from the camera's own code.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace tl {
namespace ui_world_canvas_test {

// Builds small scenes holding world canvases, runs frames, and compares the UI system's laid-out
// rectangles, draw list, hit results and rendered pixels with values computed here. The layout
// tests share one fixture with an 800 by 600 screen, a tagged camera and a target that counts
// button presses. They change the scene, run a frame, and lay out again where they read the draw
// list. The picture tests have a fixture of their own that needs a GL context; they draw two
// frames, read the pixels back and probe single points and colour counts.
constexpr float kFrame = 1.f / 60.f;
// The full vertical angle in degrees. Both fixtures give it to their cameras and Pinhole halves
// it, so the expected and the drawn pictures change together.
constexpr float kFov = 60.f;
const Vec2 kBarSize{160.f, 22.f};  // canvas units, as the enemies' bars
constexpr float kBarScale = 0.01f;

// A camera at the origin looking along +z onto a screen w x h: where a world point lands and
// how many pixels one world unit at depth z covers.
struct Pinhole {
  // Expects a camera that looks straight along +z from the origin. Tests that move the camera
  // compare against an earlier rectangle or the screen's centre instead.
  float w, h;
  float Tan() const { return std::tan(kFov * 0.5f * math::Deg2Rad); }
  // Gives pixels with y up and (0, 0) at the bottom left. The aspect cancels out, so a unit is as
  // many pixels wide as high: on 800 x 600 the point (2, 1, 10) lands at about (503.9, 352.0). It
  // divides by z, so z must not be zero.
  Vec2 Project(Vec3 p) const {
    float aspect = w / h;
    return {w * 0.5f + p.x / (p.z * Tan() * aspect) * w * 0.5f, h * 0.5f + p.y / (p.z * Tan()) * h * 0.5f};
  }
  // Goes by depth along the view axis, not by distance. With h = 600 a unit at z = 10 is about
  // 51.96 pixels, so a bar of 160 x 22 canvas units at scale 0.01 comes to about 83.1 x 11.4
  // pixels.
  float PixelsPerUnit(float z) const { return h * 0.5f / (z * Tan()); }
};

// Counts the presses that get through. Describe gives Fire a name, which is what lets the buttons
// below reach it by the string "WorldCanvasTarget.Fire".
struct WorldCanvasTarget : Behaviour {
  int fired = 0;
  void Fire() { ++fired; }
  static void Describe(TypeBuilder<WorldCanvasTarget>& t) { t.Op("Fire", &WorldCanvasTarget::Fire); }
};

// An enemy's bar as the prefabs build it: a world canvas scaled to 0.01 with a dark back
// stretched over it and a red fill inset by 3 units, filled from the left.
struct Bar {
  // Plain pointers to things the scene owns: they hold as long as the scene does, and nothing here
  // frees them.
  SceneObject* root = nullptr;
  Image* back = nullptr;
  Image* fill = nullptr;
};

// The position is in world space even under a parent, while the scale is local, so a scaled parent
// makes the bar larger. A parent moved afterwards carries the bar along. The canvas pivot and the
// fill amount are left at their defaults; tests that depend on them set them.
Bar MakeBar(Scene& scene, const std::string& name, Vec3 position, Transform* parent = nullptr) {
  Bar b;
  b.root = &scene.CreateObject(name, parent);
  b.root->transform().SetPosition(position);
  b.root->transform().SetLocalScale(Vec3(kBarScale));
  auto& rt = b.root->AddComponent<RectTransform>();
  rt.sizeDelta = kBarSize;
  b.root->AddComponent<Canvas>().worldSpace = true;
  SceneObject& back = scene.CreateObject("Back", &b.root->transform());
  auto& brt = back.AddComponent<RectTransform>();
  // Anchors at opposite corners make sizeDelta a difference from the parent's size: zero gives the
  // full 160 x 22, and the fill's -6 gives 154 x 16, which is 3 units in on each side.
  brt.anchorMin = {0, 0};
  brt.anchorMax = {1, 1};
  brt.sizeDelta = {0, 0};
  b.back = &back.AddComponent<Image>();
  b.back->color = {0.08f, 0.08f, 0.08f, 1};
  SceneObject& fill = scene.CreateObject("Fill", &b.root->transform());
  auto& frt = fill.AddComponent<RectTransform>();
  frt.anchorMin = {0, 0};
  frt.anchorMax = {1, 1};
  frt.sizeDelta = {-6, -6};
  b.fill = &fill.AddComponent<Image>();
  b.fill->color = {0.92f, 0.22f, 0.16f, 1};
  b.fill->type = ImageType::Filled;
  b.fill->fillMethod = FillMethod::Horizontal;
  return b;
}

// The tolerance is a thousandth of the longer side and never under 0.001 pixel, so a bar 83 pixels
// wide may be off by about 0.08.
void ExpectRectNear(const Rect& got, const Rect& want, const char* what) {
  float tol = 1e-3f * std::max(1.f, std::max(want.width, want.height));
  EXPECT_NEAR(got.x, want.x, tol) << what;
  EXPECT_NEAR(got.y, want.y, tol) << what;
  EXPECT_NEAR(got.width, want.width, tol) << what;
  EXPECT_NEAR(got.height, want.height, tol) << what;
}

// Holds the scene and the helpers for the tests that need no GL context: they read rectangles and
// draw items, never pixels.
class WorldCanvasFixture : public ::testing::Test {
 protected:
  // The UI types and the target type are registered before any object is made. The screen size set
  // here has to match the pinhole member, or the expected rectangles would belong to another
  // screen.
  void SetUp() override {
    RegisterUiTypes();
    RegisterType<WorldCanvasTarget>("WorldCanvasTarget");
    Engine e;
    e.input = &input;
    e.screenWidth = 800;
    e.screenHeight = 600;
    e.log = &log;
    log.echoToStderr = false;
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    AddRendering(*scene, "");  // the main camera as the game finds it
    ui = scene->Get<UiSystem>();
    cameraObject = &scene->CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    camera = &cameraObject->AddComponent<Camera>();
    camera->fieldOfView = kFov;
    target = &scene->CreateObject("Manager").AddComponent<WorldCanvasTarget>();
  }

  // A screen canvas with a widget of `size` centred `offset` from the screen's centre.
  SceneObject& ScreenWidget(const std::string& name, Vec2 offset, Vec2 size) {
    // The canvas is made on first use and shared by later widgets. A test that wants other canvas
    // settings fills in screenCanvas itself beforehand. Offset and size are canvas units, which
    // equal pixels only while the canvas is not scaled.
    if (!screenCanvas) {
      screenCanvas = &scene->CreateObject("Hud");
      screenCanvas->AddComponent<RectTransform>();
      screenCanvas->AddComponent<Canvas>();
    }
    SceneObject& o = scene->CreateObject(name, &screenCanvas->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = offset;
    rt.sizeDelta = size;
    return o;
  }
  Button& AddButton(SceneObject& o) {
    // A bar's fill already carries an Image and keeps it; a bare widget gets one here.
    if (!o.GetComponent<Image>()) o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    b.target = &target->object();
    b.call = "WorldCanvasTarget.Fire";
    return b;
  }
  // Press and release fall in separate frames, so the UI sees the button held for one frame and
  // let go in the next. Callers look at the fired count after both.
  void Tap(Vec2 p) {
    input.PointerDown(p);
    scene->Frame(kFrame);
    input.PointerUp();
    scene->Frame(kFrame);
  }
  // Runs its own layout, so it can be called straight after a frame. A bar that shows adds two to
  // the count, its back and its fill.
  int WorldItems() {
    ui->Layout();
    int n = 0;
    for (const UiDrawItem& it : ui->drawItems()) n += it.worldSpace ? 1 : 0;
    return n;
  }
  // Searches the list as it stands, so Layout must have run since the last frame. The result
  // points into that list and should be used before the next layout or frame. It is null when the
  // graphic has no item other than a MaskEnd one.
  const UiDrawItem* ItemOf(const Graphic& g) {
    for (const UiDrawItem& it : ui->drawItems())
      if (it.graphic == &g && it.kind != UiDrawItem::Kind::MaskEnd) return &it;
    return nullptr;
  }
  // The object must have a RectTransform. The rectangle is the one the last layout left there, in
  // screen pixels for world canvases too.
  Rect RectOf(SceneObject& o) { return o.GetComponent<RectTransform>()->worldRect(); }

 public:
  // Public because the lambdas in kHiddenCases are not members and reach the camera through the
  // fixture. The engine keeps pointers to input and log, so both are declared before scene:
  // members are destroyed in reverse order and the scene goes first.
  Input input;
  Log log;
  std::unique_ptr<Scene> scene;
  UiSystem* ui = nullptr;
  SceneObject* cameraObject = nullptr;
  Camera* camera = nullptr;
  SceneObject* screenCanvas = nullptr;
  WorldCanvasTarget* target = nullptr;
  Pinhole pinhole{800, 600};
};

// ---------------------------------------------------------------- where a bar is drawn

struct PlaceCase {
  const char* name;
  Vec3 position;  // the bar's pivot in the world
  Vec2 pivot;
  float parentScale;  // of an object the bar hangs under
  bool facesCamera;   // turned as the enemies turn it every frame
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WorldCanvasPlace : public WorldCanvasFixture, public ::testing::WithParamInterface<PlaceCase> {};

// The expected rectangle is upright and sized by depth even when the bar is turned. At (1, 2, 15)
// the scale comes from z = 15, not from the distance of about 15.17, and turning the bar must not
// narrow it.
TEST_P(WorldCanvasPlace, TheBarIsWhereTheCameraSeesItsPivotAtItsWorldSize) {
  const PlaceCase& c = GetParam();
  SceneObject& holder = scene->CreateObject("Enemy");
  // The holder stands one unit below the bar, like an enemy under its health bar. It is placed and
  // scaled before the bar is made, so the bar's world position is set with the parent's scale
  // already in force.
  holder.transform().SetPosition(c.position - Vec3(0, 1, 0));
  holder.transform().SetLocalScale(Vec3(c.parentScale));
  Bar bar = MakeBar(*scene, "HealthBar", c.position, &holder.transform());
  bar.root->transform().SetLocalScale(Vec3(kBarScale));
  bar.root->GetComponent<RectTransform>()->pivot = c.pivot;
  if (c.facesCamera) bar.root->transform().LookAt(cameraObject->transform().position());
  SceneObject& label = scene->CreateObject("Label", &bar.root->transform());
  label.AddComponent<RectTransform>().sizeDelta = {100, 20};
  Text& text = label.AddComponent<Text>();
  text.text = "3/5";
  scene->Frame(kFrame);
  ui->Layout();

  // Under the parent of scale 2 at z = 10 this is 0.01 * 2 * 51.96, about 1.04 pixels per unit, so
  // the bar is about 166 x 23 pixels.
  float scale = kBarScale * c.parentScale * pinhole.PixelsPerUnit(c.position.z);  // pixels per canvas unit
  Vec2 at = pinhole.Project(c.position);
  Vec2 size = kBarSize * scale;
  // The projected point is the pivot, not the centre: with pivot (0, 0) at (0, 0, 10) the
  // rectangle starts at (400, 300) and runs right and up from there.
  Rect whole{at.x - c.pivot.x * size.x, at.y - c.pivot.y * size.y, size.x, size.y};
  ExpectRectNear(RectOf(*bar.root), whole, "the canvas");
  ExpectRectNear(RectOf(bar.back->object()), whole, "the stretched back");
  ExpectRectNear(RectOf(bar.fill->object()),
                 {whole.x + 3 * scale, whole.y + 3 * scale, whole.width - 6 * scale, whole.height - 6 * scale},
                 "the inset fill");
  const UiDrawItem* item = ItemOf(text);
  ASSERT_NE(item, nullptr);
  EXPECT_NEAR(item->scale, scale, 1e-4f * scale) << "the label's letters shrink with the bar";
  // The label sits at the centre of the canvas rectangle wherever the pivot is. With the pivot at
  // the bottom left its centre is near (441.6, 305.7), not (400, 300).
  ExpectRectNear(item->rect, {whole.center().x - 50 * scale, whole.center().y - 10 * scale, 100 * scale, 20 * scale},
                 "the label centred on the bar");
}

const PlaceCase kPlaceCases[] = {
    {"StraightAhead", {0, 0, 10}, {0.5f, 0.5f}, 1, false},
    {"TwiceAsFar", {0, 0, 20}, {0.5f, 0.5f}, 1, false},
    {"AboveAndToTheRight", {2, 1, 10}, {0.5f, 0.5f}, 1, false},
    {"BelowAndToTheLeftFarAway", {-12, -3, 60}, {0.5f, 0.5f}, 1, false},
    {"TurnedToFaceTheCamera", {1, 2, 15}, {0.5f, 0.5f}, 1, true},
    {"PivotAtTheBottomLeft", {0, 0, 10}, {0, 0}, 1, false},
    {"UnderAScaledParent", {0, 1, 10}, {0.5f, 0.5f}, 2, true},
};

INSTANTIATE_TEST_SUITE_P(UiWorldCanvas, WorldCanvasPlace, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldCanvasFixture, TheBarHalvesWhenItsDistanceDoublesAndFollowsTheCamera) {
  Bar bar = MakeBar(*scene, "HealthBar", {0, 0, 10});
  scene->Frame(kFrame);
  Rect near = RectOf(*bar.root);
  bar.root->transform().SetPosition({0, 0, 20});
  scene->Frame(kFrame);
  Rect far = RectOf(*bar.root);
  EXPECT_NEAR(far.width, near.width * 0.5f, 1e-3f);
  EXPECT_NEAR(far.height, near.height * 0.5f, 1e-3f);
  EXPECT_NEAR(far.center().x, 400.f, 1e-3f);

  // The camera drives past and turns: the bar stays over the same world point.
  cameraObject->transform().SetPosition({-20, 0, 20});
  cameraObject->transform().SetEulerAngles({0, 90, 0});  // looking along +x, straight at the bar
  scene->Frame(kFrame);
  Rect turned = RectOf(*bar.root);
  EXPECT_NEAR(turned.center().x, 400.f, 1e-3f);
  EXPECT_NEAR(turned.center().y, 300.f, 1e-3f);
  // The bar itself has not been turned, so from here it stands edge on. The same width as before
  // shows that its rotation plays no part in the drawn size.
  EXPECT_NEAR(turned.width, far.width, 1e-3f) << "20 units away again";
}

TEST_F(WorldCanvasFixture, TheLayoutNeverMovesTheCanvasItself) {
  Bar bar = MakeBar(*scene, "HealthBar", {3, 2, 10});
  auto* rt = bar.root->GetComponent<RectTransform>();
  rt->pivot = {0.5f, 0};
  Transform& t = bar.root->transform();
  t.LookAt({0, 0, 0});
  Quat turned = t.rotation();
  // Read after the test's own changes, so any later step of the counter would come from the
  // layout. Three frames are run because a layout that wrote to the transform might do so again
  // each time.
  unsigned version = t.version();
  for (int i = 0; i < 3; ++i) scene->Frame(kFrame);
  EXPECT_EQ(t.version(), version);
  EXPECT_EQ(t.position(), Vec3(3, 2, 10));
  EXPECT_EQ(t.localScale(), Vec3(kBarScale));
  EXPECT_EQ(t.rotation(), turned);
  EXPECT_EQ(rt->sizeDelta, kBarSize) << "the canvas keeps its authored size";
  EXPECT_EQ(rt->pivot, Vec2(0.5f, 0));
  // Its widgets sit in canvas units under it, so they are where the bar is in the world too.
  Vec3 fillLocal = bar.fill->transform().localPosition();
  EXPECT_NEAR(fillLocal.x, 0.f, 1e-4f);
  EXPECT_NEAR(fillLocal.y, 11.f, 1e-4f) << "the middle of a bar whose pivot is its bottom edge";
}

// The bar is made 2.5 above an enemy still at the origin, so the offset travels with it. The copy
// at y = -0.5 then has its bar at y = 2, which is why (4, 2, 20) is projected.
TEST_F(WorldCanvasFixture, ASpawnedEnemysBarFloatsOverTheCopy) {
  SceneObject& enemy = scene->CreateObject("Soldier");
  Bar bar = MakeBar(*scene, "HealthBar", {0, 2.5f, 0}, &enemy.transform());
  enemy.transform().SetPosition({0, 0, 1000});  // the template, far away
  scene->Frame(kFrame);
  SceneObject& copy = scene->Spawn(enemy, {4, -0.5f, 20}, math::Identity);
  scene->Frame(kFrame);
  SceneObject* copyBar = copy.transform().Find("HealthBar") ? &copy.transform().Find("HealthBar")->object() : nullptr;
  // Stops here if the bar was not copied, since the lines below go through this pointer.
  ASSERT_NE(copyBar, nullptr);
  Vec2 at = pinhole.Project({4, 2, 20});
  EXPECT_NEAR(RectOf(*copyBar).center().x, at.x, 1e-2f);
  EXPECT_NEAR(RectOf(*copyBar).center().y, at.y, 1e-2f);
  EXPECT_NEAR(RectOf(*copyBar).width, kBarSize.x * kBarScale * pinhole.PixelsPerUnit(20), 1e-2f);
  Rect fill = copyBar->transform().Find("Fill")->object().GetComponent<RectTransform>()->worldRect();
  EXPECT_NEAR(fill.center().x, at.x, 1e-2f) << "the copy's fill is laid out on the copy's bar";
  // At depth 1000 a unit is about 0.52 pixels, so the bar is about 0.83 pixels wide.
  EXPECT_TRUE(RectOf(*bar.root).width < 1.f) << "the template's bar is a speck 1000 units away";
}

// ---------------------------------------------------------------- when nothing of it shows

struct HiddenCase {
  const char* name;
  // Runs on a bar already seen to be showing, and makes the one change that should hide it.
  std::function<void(WorldCanvasFixture& f, Bar& bar)> setup;
};

void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class WorldCanvasHidden : public WorldCanvasFixture, public ::testing::WithParamInterface<HiddenCase> {};

// Checks first that the bar shows, so that an empty result afterwards is due to the setup. The
// panel must stay, which tells a hidden bar from a UI that draws nothing.
TEST_P(WorldCanvasHidden, NothingOfTheBarIsDrawnAndTheScreenUiStillIs) {
  Bar bar = MakeBar(*scene, "HealthBar", {0, 0, 10});
  SceneObject& hud = ScreenWidget("Panel", {0, 0}, {200, 100});
  hud.AddComponent<Image>();
  ASSERT_EQ(WorldItems(), 2) << "the bar shows before it is hidden";
  GetParam().setup(*this, bar);
  scene->Frame(kFrame);
  EXPECT_EQ(WorldItems(), 0);
  // An assertion that stops the test, because the next line takes the first item.
  ASSERT_EQ(ui->drawItems().size(), 1u);
  EXPECT_EQ(ui->drawItems()[0].graphic, hud.GetComponent<Image>());
  Vec2 centre{0.f};
  EXPECT_FALSE(ui->WidgetCentre("HealthBar/Fill", centre)) << "a bar the camera does not see has no place on screen";
  EXPECT_TRUE(ui->WidgetCentre("Hud/Panel", centre));
}

// Place alone cannot tell front from back: (0, 0, -10) projects to (400, 300), the same pixel as
// (0, 0, 10), and only the sign of the depth differs. The camera cases leave the bar alone and
// take away the view of it.
const HiddenCase kHiddenCases[] = {
    {"BehindTheCamera", [](WorldCanvasFixture&, Bar& b) { b.root->transform().SetPosition({0, 0, -10}); }},
    {"BesideAndBehind", [](WorldCanvasFixture&, Bar& b) { b.root->transform().SetPosition({30, 5, -0.5f}); }},
    {"NearerThanTheNearPlane", [](WorldCanvasFixture&, Bar& b) { b.root->transform().SetPosition({0, 0, 0.1f}); }},
    {"TheCameraTurnedAway",
     [](WorldCanvasFixture& f, Bar&) { f.cameraObject->transform().SetEulerAngles({0, 180, 0}); }},
    {"NoMainCamera", [](WorldCanvasFixture& f, Bar&) { f.camera->SetEnabled(false); }},
    {"TheCanvasDisabled", [](WorldCanvasFixture&, Bar& b) { b.root->GetComponent<Canvas>()->SetEnabled(false); }},
};

INSTANTIATE_TEST_SUITE_P(UiWorldCanvas, WorldCanvasHidden, ::testing::ValuesIn(kHiddenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- beside the screen UI

TEST_F(WorldCanvasFixture, ABarCatchesNoPressesAndCoversNoButton) {
  // At depth 2 the bar covers about x 192 to 608 and y 271 to 329, well clear of the Fire button,
  // which spans x 650 to 750 and y 50 to 150.
  Bar bar = MakeBar(*scene, "HealthBar", {0, 0, 2});  // big and in the middle of the screen
  AddButton(bar.fill->object());
  SceneObject& fire = ScreenWidget("Fire", {300, -200}, {100, 100});  // away from the bar
  AddButton(fire);
  scene->Frame(kFrame);
  Vec2 middle = RectOf(bar.fill->object()).center();
  // Makes sure the point used further down for the Under button really lies on the fill, so that
  // press tests a button and a bar in the same place.
  ASSERT_TRUE(RectOf(bar.fill->object()).Contains({middle.x + 100, middle.y}));

  ui->Layout();  // the frame dropped its draw list at its end
  ASSERT_NE(ItemOf(*bar.fill), nullptr);
  EXPECT_EQ(ui->Hit(middle), nullptr);
  Tap(middle);
  EXPECT_EQ(target->fired, 0) << "a button on a bar is never pressed";
  input.PointerMove(middle);
  scene->Frame(kFrame);
  EXPECT_FALSE(ui->PointerOverUi()) << "presses over a bar go to the game (aiming, driving)";

  Tap({700, 100});
  EXPECT_EQ(target->fired, 1) << "the screen button still works";

  // A screen button under the bar's place is drawn over the bar and takes the press.
  SceneObject& under = ScreenWidget("Under", {100, 0}, {60, 60});
  AddButton(under);
  scene->Frame(kFrame);
  ui->Layout();
  EXPECT_EQ(ui->Hit({middle.x + 100, middle.y}), &under);
  EXPECT_EQ(ui->Hit(middle), nullptr);
  Tap({middle.x + 100, middle.y});
  EXPECT_EQ(target->fired, 2);
}

TEST_F(WorldCanvasFixture, BarsAreDrawnBeneathTheScreenUiFarthestFirst) {
  SceneObject& hud = ScreenWidget("Panel", {0, 0}, {200, 100});
  hud.AddComponent<Image>();
  // Lower than Near's -5, so if screen and world canvases were sorted in one list the panel would
  // come first instead of last.
  screenCanvas->GetComponent<Canvas>()->sortingOrder = -20;  // even a screen canvas ordered lower
  Bar near = MakeBar(*scene, "Near", {0, 0, 8});
  Bar far = MakeBar(*scene, "Far", {1, 0, 30});
  Bar middle = MakeBar(*scene, "Middle", {-1, 0, 15});
  near.root->GetComponent<Canvas>()->sortingOrder = -5;
  scene->Frame(kFrame);
  ui->Layout();
  std::vector<const Graphic*> order;
  for (const UiDrawItem& it : ui->drawItems()) order.push_back(it.graphic);
  // Near comes first although it is closest, because the order number outweighs distance. Within a
  // bar the back precedes the fill, or the fill would be painted over.
  const std::vector<const Graphic*> expected{near.back,   near.fill,   far.back, far.fill,
                                              middle.back, middle.fill, hud.GetComponent<Image>()};
  EXPECT_EQ(order, expected) << "sorting order first (Near is -5), then from the farthest, then the screen";

  // With equal orders only distance decides: depths 30, 15, 8. Layout alone has to pick up the
  // change, as no frame is run in between.
  near.root->GetComponent<Canvas>()->sortingOrder = 0;
  ui->Layout();
  order.clear();
  for (const UiDrawItem& it : ui->drawItems()) order.push_back(it.graphic);
  const std::vector<const Graphic*> byDistance{far.back,  far.fill,  middle.back,
                                                middle.fill, near.back, near.fill, hud.GetComponent<Image>()};
  EXPECT_EQ(order, byDistance);
}

TEST_F(WorldCanvasFixture, ScreenCanvasesLayOutAsWithoutBars) {
  // Set before the first ScreenWidget call, which would otherwise make a canvas without the
  // reference resolution.
  screenCanvas = &scene->CreateObject("Hud");
  screenCanvas->AddComponent<RectTransform>();
  Canvas& hud = screenCanvas->AddComponent<Canvas>();
  hud.referenceResolution = {1600, 1200};  // scaled by one half
  SceneObject& panel = ScreenWidget("Panel", {20, 40}, {200, 100});
  panel.AddComponent<Image>();
  SceneObject& title = ScreenWidget("Title", {0, -100}, {300, 60});
  Text& text = title.AddComponent<Text>();
  text.text = "LEVEL 1";
  // Leaves world items out, so the lists taken before and after the bars are added can be compared
  // for exact equality.
  auto snapshot = [&] {
    ui->Layout();
    std::vector<std::pair<Rect, float>> r;
    for (const UiDrawItem& it : ui->drawItems())
      if (!it.worldSpace) r.push_back({it.rect, it.scale});
    return r;
  };
  scene->Frame(kFrame);
  auto alone = snapshot();
  ASSERT_EQ(alone.size(), 2u);
  // Halved, the offset (20, 40) puts the centre at (410, 320), and the size becomes 100 x 50, so
  // the corner is at (360, 295).
  EXPECT_EQ(alone[0].first, (Rect{360, 295, 100, 50}));
  EXPECT_EQ(alone[1].second, 0.5f) << "screen text is sized by the canvas's scale";
  Vec3 hudPosition = screenCanvas->transform().position();
  EXPECT_EQ(hudPosition, Vec3(400, 300, 0));

  MakeBar(*scene, "A", {0, 0, 10});
  MakeBar(*scene, "B", {0, 0, 5});
  scene->Frame(kFrame);
  EXPECT_EQ(snapshot(), alone);
  EXPECT_EQ(screenCanvas->transform().position(), hudPosition);
  Vec2 centre{0.f};
  ASSERT_TRUE(ui->WidgetCentre("Hud/Panel", centre));
  EXPECT_EQ(centre, Vec2(410, 320));
}

// ---------------------------------------------------------------- the picture

constexpr int kWidth = 640, kHeight = 360;

// Four bytes a pixel with the top row first. It is empty until ReadPixels fills it, so tests check
// the width before looking at a pixel.
struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  Color At(int x, int y) const {  // y up
    // Turns y up into rows counted from the top: in a 640 x 360 picture (0, 0) is in row 359, at
    // byte 919040. The coordinates must lie inside the picture.
    const uint8_t* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
  }
  int Count(const Color& c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += Near(At(x, y), c) ? 1 : 0;
    return n;
  }
  static bool Near(const Color& a, const Color& b) {
    // The three channel differences together may reach about 20 steps of 255. The closest two
    // colours used here, kBack and kView, differ by 0.41, so no pixel can match both.
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) < 0.08f;
  }
};

::testing::AssertionResult Shows(const Picture& p, Vec2 at, const Color& c) {
  // Cutting off the fraction picks the pixel that contains the point.
  Color got = p.At(int(at.x), int(at.y));
  if (Picture::Near(got, c)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << int(at.x) << ", " << int(at.y) << ") the picture is " << got.r
                                       << " " << got.g << " " << got.b << ", not " << c.r << " " << c.g << " " << c.b;
}

// Draws for real and reads the pixels back. Its scene starts without AddRendering, so the bars
// must be drawn there even though no camera draws anything.
class WorldCanvasRender : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphicsOptions o = GraphicsOptions::Offscreen(kWidth, kHeight);
    o.samples = 0;
    std::string error;
    device = GraphicsDevice::Create(o, error);
    // The skip returns from SetUp and the test body does not run, so a machine without GL never
    // reaches the null device or scene.
    if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
    RegisterUiTypes();
    Engine e;
    e.graphics = device.get();
    e.input = &input;
    e.screenWidth = device->width();
    e.screenHeight = device->height();
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    SceneObject& cam = scene->CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().fieldOfView = kFov;
  }

  // The scene again, now with rendering, so that cameras draw: the main one clears its view to
  // kClear as the fixture's own clear does.
  void Render() {
    // The engine settings are copied out before the scene that holds them is destroyed. Objects
    // from the old scene go with it, so a test calls this before making its own.
    Engine e = scene->engine();
    scene.reset();
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    AddRendering(*scene, "");
    SceneObject& cam = scene->CreateObject("Main Camera");
    cam.tag = "MainCamera";
    Camera& main = cam.AddComponent<Camera>();
    main.fieldOfView = kFov;
    main.clearFlags = Camera::ClearFlags::SolidColor;
    main.backgroundColor = kClear;
  }

  Picture Draw(const char* file) {
    for (int frame = 0; frame < 2; ++frame) {
      // Cleared before both frames, depth and stencil included, so nothing of the first shows
      // through in the second, which is the one read back.
      glClearColor(kClear.r, kClear.g, kClear.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      scene->Frame(kFrame);
    }
    Picture p;
    // An ASSERT cannot be used in a function that returns a value, so a failed read is noted and
    // the picture still returned; callers then stop on the width check.
    EXPECT_TRUE(device->ReadPixels(p.rgba, p.w, p.h));
    std::string path = (std::filesystem::temp_directory_path() / file).string();
    EXPECT_TRUE(device->SaveScreenshot(path));
    std::printf("UI picture: %s\n", path.c_str());
    device->Present();
    return p;
  }

  const Color kClear{0.4f, 0.6f, 0.4f, 1};
  const Color kBack{0.08f, 0.08f, 0.08f, 1};
  const Color kRed{0.92f, 0.22f, 0.16f, 1};
  const Color kHud{0.2f, 0.3f, 0.9f, 1};
  // Declared before scene, so it outlives the scene whose engine points to it.
  std::unique_ptr<GraphicsDevice> device;
  Input input;
  std::unique_ptr<Scene> scene;
};

TEST_F(WorldCanvasRender, ABarShowsSmallOverItsPointBeneathTheHud) {
  Pinhole pinhole{float(kWidth), float(kHeight)};
  const Vec3 where{1.5f, 0.5f, 4};
  Bar bar = MakeBar(*scene, "HealthBar", where);
  bar.fill->fillAmount = 0.5f;
  bar.root->transform().LookAt({0, 0, 0});
  Bar behind = MakeBar(*scene, "Behind", {0, 0, -5});  // would cover the middle of the screen if drawn
  // Blue like the HUD, so if this bar were drawn it would show at the screen's centre and also
  // raise the count of blue pixels at the end.
  behind.back->color = kHud;
  behind.fill->color = kHud;
  // A HUD square over the right end of the bar.
  float scale = kBarScale * pinhole.PixelsPerUnit(where.z);
  Vec2 at = pinhole.Project(where);
  Vec2 size = kBarSize * scale;
  Rect bounds{at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y};
  SceneObject& hudObj = scene->CreateObject("Hud");
  hudObj.AddComponent<RectTransform>();
  hudObj.AddComponent<Canvas>();
  SceneObject& square = scene->CreateObject("Square", &hudObj.transform());
  auto& srt = square.AddComponent<RectTransform>();
  // With anchors and pivot all at zero, anchoredPosition is the square's bottom left corner
  // measured from the screen's, so the pixel bounds can be used as they are.
  srt.anchorMin = srt.anchorMax = srt.pivot = Vec2(0.f);
  // The square covers the last 20 pixels of the bar and sticks out 10 above and below. The half
  // fill ends at the bar's middle, far short of it, so no red is hidden from the count.
  srt.anchoredPosition = {bounds.x + bounds.width - 20, bounds.y - 10};
  srt.sizeDelta = {40, bounds.height + 20};
  square.AddComponent<Image>().color = kHud;

  Picture p = Draw("treadline_ui_world_bar.png");
  ASSERT_EQ(p.w, kWidth);
  ASSERT_GT(size.y, 14.f) << "a bar big enough to look into";

  float fillLeft = bounds.x + 3 * scale, fillRight = bounds.x + bounds.width - 3 * scale;
  float fillEnd = fillLeft + (fillRight - fillLeft) * 0.5f;
  float y = at.y;
  EXPECT_TRUE(Shows(p, {fillLeft + 4, y}, kRed)) << "the fill starts at the bar's left end";
  EXPECT_TRUE(Shows(p, {fillEnd - 4, y}, kRed));
  EXPECT_TRUE(Shows(p, {fillEnd + 4, y}, kBack)) << "half full";
  // The rim is 3 units, only about 2.3 pixels, so the probe goes to its middle.
  EXPECT_TRUE(Shows(p, {bounds.x + 1.5f * scale, y}, kBack)) << "the back's rim around the fill";
  EXPECT_TRUE(Shows(p, {bounds.x + bounds.width - 5, y}, kHud)) << "the HUD is drawn over the bar";
  EXPECT_TRUE(Shows(p, {bounds.x - 6, y}, kClear));
  EXPECT_TRUE(Shows(p, {at.x, bounds.y + bounds.height + 6}, kClear));
  EXPECT_TRUE(Shows(p, {at.x, bounds.y - 6}, kClear));
  EXPECT_TRUE(Shows(p, {float(kWidth) * 0.5f, float(kHeight) * 0.5f}, kClear)) << "nothing from behind the camera";

  // All the red on the screen is the half of the fill: not a screen covered in red.
  float fillArea = (fillEnd - fillLeft) * (bounds.height - 6 * scale);
  int red = p.Count(kRed);
  EXPECT_GT(red, int(fillArea * 0.8f));
  EXPECT_LT(red, int(fillArea * 1.2f));
  int hud = p.Count(kHud);
  EXPECT_LT(hud, int(40 * (bounds.height + 20) * 1.2f)) << "only the HUD square is blue";
}

// A view drawn over part of the main one, as the minimap is, keeps the bars of the world out
// of it: the bar shows up to the view's edge and not inside it.
TEST_F(WorldCanvasRender, ABarStaysOutOfAViewDrawnOverTheMainOne) {
  // Comes first because it replaces the scene. Views are drawn only with rendering added, and the
  // main camera then clears the picture itself.
  Render();
  const Color kView{0.2f, 0.25f, 0.2f, 1};
  SceneObject& viewObj = scene->CreateObject("Minimap", nullptr);
  viewObj.transform().SetPosition({0, 100, 0});
  Camera& view = viewObj.AddComponent<Camera>();
  view.depth = 2;
  view.rect = {0.5f, 0.5f, 0.5f, 0.5f};  // the top right quarter: x from 320, y from 180
  view.clearFlags = Camera::ClearFlags::SolidColor;
  view.backgroundColor = kView;
  view.cullingMask = LayerMask{0};  // its own picture only: nothing of the world drawn in it
  Pinhole pinhole{float(kWidth), float(kHeight)};
  const Vec3 where{0, 0.8f, 4};  // centred on the view's left edge, in the top half
  Bar bar = MakeBar(*scene, "HealthBar", where);
  // Filled to the end, so where red is missing on the right the view must be the cause and not the
  // fill amount.
  bar.fill->fillAmount = 1;

  Picture p = Draw("treadline_ui_world_bar_under_view.png");
  ASSERT_EQ(p.w, kWidth);
  Vec2 at = pinhole.Project(where);
  ASSERT_NEAR(at.x, 320.f, 0.5f);
  // The bar is about 17 pixels high around y = 242, wholly above the view's lower edge at 180, so
  // the view cuts it only from the side.
  ASSERT_GT(at.y, 200.f);
  float halfWidth = kBarSize.x * kBarScale * pinhole.PixelsPerUnit(where.z) * 0.5f;
  EXPECT_TRUE(Shows(p, {at.x - halfWidth * 0.5f, at.y}, kRed)) << "the bar beside the view";
  // Probing 3 pixels on either side of x = 320 pins the cut to the view's edge. The two probes
  // farther out, near x = 289 and 351, show that both halves of the bar are treated alike along
  // their length.
  EXPECT_TRUE(Shows(p, {at.x - 3, at.y}, kRed)) << "up to the view's edge";
  EXPECT_TRUE(Shows(p, {at.x + 3, at.y}, kView)) << "the view is drawn over the bar";
  EXPECT_TRUE(Shows(p, {at.x + halfWidth * 0.5f, at.y}, kView));
  EXPECT_TRUE(Shows(p, {float(kWidth) * 0.25f, float(kHeight) * 0.25f}, kClear)) << "the main view around";
}

}  // namespace ui_world_canvas_test
}  // namespace tl
