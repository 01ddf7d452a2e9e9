// The screen UI without drawing: layout in screen pixels, what a press hits and what a click
// calls, the selected widget, masks with holes, layout groups and scripted clicks.
#include <gtest/gtest.h>

#include <cmath>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptInput.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiLabel.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace tl {

// gtest finds this by argument-dependent lookup, so it stands beside Rect and outside ui_test; a
// failed comparison then prints the four numbers.
void PrintTo(const Rect& r, std::ostream* os) { *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}"; }

namespace ui_test {

// The length of one frame, about 0.0167 s, which matters to the scripted click below: its time of
// 0.01 s falls inside the first frame.
constexpr float kFrame = 1.f / 60.f;

// What the buttons in these tests are bound to.
struct UiTestTarget : Behaviour {
  // Calls in the order they came. The tests mostly compare the whole list, so a doubled or extra
  // call fails them as a missing one does.
  std::vector<std::string> calls;
  void Fire() { calls.push_back("Fire"); }
  void Pick(int n) { calls.push_back("Pick(" + std::to_string(n) + ")"); }
  // Gives the operations the names a button's call string uses after the dot. The part before the
  // dot is the type name registered in SetUp.
  static void Describe(TypeBuilder<UiTestTarget>& t) {
    t.Op("Fire", &UiTestTarget::Fire);
    t.Op("Pick", &UiTestTarget::Pick);
  }
};

// Drawn everywhere except inside the mask around it.
struct CutoutImage : Image {
  UiMaterial MaterialForRendering(const UiMaterial& masked) const override {
    // The copy keeps the masked material's reference value and turns round the comparison alone,
    // so the image is drawn where the stencil differs from the mask's value.
    UiMaterial m = masked;
    m.SetInt("_StencilComp", UiMaterial::NotEqual);
    return m;
  }
};

// Most rectangles and pointer positions in the tests are worked out by hand from this set-up: an
// 800 x 600 screen whose centre is (400, 300), y upwards, and a canvas on which one unit is one
// pixel until a test sets a reference resolution.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiTypes();
    RegisterType<UiTestTarget>("UiTestTarget");
    Engine e;
    e.input = &input;
    e.screenWidth = 800;
    e.screenHeight = 600;
    e.log = &log;
    // Some tests cause log lines on purpose and read them back from the log, so they need not
    // reach the console.
    log.echoToStderr = false;
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    ui = scene->Get<UiSystem>();
    canvas = &scene->CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    events = &scene->CreateObject("EventSystem").AddComponent<EventSystem>();
    target = &scene->CreateObject("Manager").AddComponent<UiTestTarget>();
  }

  // A widget of `size` whose centre sits `offset` from the centre of its parent.
  SceneObject& Widget(const std::string& name, Vec2 offset, Vec2 size, SceneObject* parent = nullptr) {
    // Without a parent the widget hangs under the canvas. Anchors and pivot keep their defaults,
    // which centre it: offset {100, -50} puts its middle at (500, 250) on the screen.
    SceneObject& o = scene->CreateObject(name, &(parent ? parent : canvas)->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchoredPosition = offset;
    rt.sizeDelta = size;
    return o;
  }
  // Binds the button by name to the Manager's UiTestTarget. A caller that binds Pick must also set
  // hasArgument, since an operation that takes an integer is refused without one.
  Button& MakeButton(const std::string& name, Vec2 offset, Vec2 size, const std::string& call = "UiTestTarget.Fire",
                     SceneObject* parent = nullptr) {
    SceneObject& o = Widget(name, offset, size, parent);
    // The button has no shape of its own to hit; this image is the graphic that catches the press.
    o.AddComponent<Image>();
    auto& b = o.AddComponent<Button>();
    b.target = &target->object();
    b.call = call;
    return b;
  }
  // A press at p on one frame and its release at q on the next.
  void Tap(Vec2 p) { Drag(p, p); }
  // The press and the release are handled by separate frames, and the move comes before the
  // release so that the release happens at q. The pointer stays at q afterwards.
  void Drag(Vec2 p, Vec2 q) {
    input.PointerDown(p);
    scene->Frame(kFrame);
    input.PointerMove(q);
    input.PointerUp();
    scene->Frame(kFrame);
  }
  Rect WorldRect(SceneObject& o) { return o.GetComponent<RectTransform>()->worldRect(); }
  // Lays out first, so that the item reflects changes made since the last frame. A mask's graphic
  // can stand in the list a second time as its MaskEnd, which is skipped. The pointer leads into
  // the UI system's own list, so use it before the next layout; it is null when the graphic is not
  // drawn.
  const UiDrawItem* ItemOf(const Graphic& g) {
    ui->Layout();
    for (auto& it : ui->drawItems())
      if (it.graphic == &g && it.kind != UiDrawItem::Kind::MaskEnd) return &it;
    return nullptr;
  }

  // Open to the case tables, which set a fixture up through it.
 public:
  Input input;
  Log log;
  // Declared after input and log because the scene's engine points to both: members are destroyed
  // in reverse order, so the scene goes first.
  std::unique_ptr<Scene> scene;
  UiSystem* ui = nullptr;
  SceneObject* canvas = nullptr;
  EventSystem* events = nullptr;
  UiTestTarget* target = nullptr;
};

// ---------------------------------------------------------------- pressing buttons

struct TapCase {
  const char* name;
  // Runs after the button is made and before the press; it may change the button, the canvas or
  // anything else public in the fixture.
  std::function<void(Button& fire, UiFixture& f)> setup;
  Vec2 at;
  std::vector<std::string> calls;
  // When false, the press must leave nothing selected, not the object that was selected before.
  bool selectsButton;
};

// Adding the parameter interface to the fixture lets the table-driven tests and the plain TEST_F
// tests share one set-up.
class UiTap : public UiFixture, public ::testing::WithParamInterface<TapCase> {};

TEST_P(UiTap, ClickCallsTheBindingAndTheEventSystemReportsTheSelection) {
  Button& fire = MakeButton("Fire", {0, 0}, {100, 50});  // x 350..450, y 275..325
  GetParam().setup(fire, *this);
  events->SetSelectedGameObject(&target->object());  // a press must replace or clear this
  input.PointerDown(GetParam().at);
  scene->Frame(kFrame);
  EXPECT_TRUE(target->calls.empty()) << "a click waits for the release";
  EXPECT_EQ(events->currentSelectedGameObject(), GetParam().selectsButton ? &fire.object() : nullptr);
  input.PointerUp();
  scene->Frame(kFrame);
  // A second frame after the release shows that the click is not repeated and that the selection
  // outlasts it.
  scene->Frame(kFrame);
  EXPECT_EQ(target->calls, GetParam().calls);
  EXPECT_EQ(events->currentSelectedGameObject(), GetParam().selectsButton ? &fire.object() : nullptr)
      << "the selection stays until the next press";
}

// The button covers x 350..450 and y 275..325, so (449, 276) lies one pixel inside its corner and
// (451, 300) one pixel beyond its right edge.
const TapCase kTapCases[] = {
    {"BoundOperationRuns", [](Button&, UiFixture&) {}, {400, 300}, {"Fire"}, true},
    {"BoundOperationGetsItsArgument",
     [](Button& b, UiFixture&) {
       b.call = "UiTestTarget.Pick";
       b.argument = 3;
       // The argument counts only with this flag; without it the binding to Pick is rejected and
       // nothing would be called.
       b.hasArgument = true;
     },
     {449, 276}, {"Pick(3)"}, true},
    {"CodeListenersRunAfterTheBinding",
     [](Button& b, UiFixture& f) { b.AddListener([&f] { f.target->calls.push_back("listener"); }); },
     {400, 300}, {"Fire", "listener"}, true},
    {"NotInteractableIgnoresThePressAndClearsTheSelection", [](Button& b, UiFixture&) { b.interactable = false; },
     {400, 300}, {}, false},
    {"DisabledButtonIsNotPressed", [](Button& b, UiFixture&) { b.SetEnabled(false); }, {400, 300}, {}, false},
    {"InactiveButtonIsNotHit", [](Button& b, UiFixture&) { b.object().SetActive(false); }, {400, 300}, {}, false},
    {"PressBesideTheButtonClearsTheSelection", [](Button&, UiFixture&) {}, {451, 300}, {}, false},
    {"HiddenCanvasTakesNoPresses", [](Button&, UiFixture& f) { f.canvas->GetComponent<Canvas>()->SetEnabled(false); },
     {400, 300}, {}, false},
};

INSTANTIATE_TEST_SUITE_P(UiButtons, UiTap, ::testing::ValuesIn(kTapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, ReleaseClicksOnlyTheButtonThatWasPressed) {
  // A covers x 250..350 and B x 450..550, so x 300 is on A, 500 on B and 400 in the gap between
  // them.
  MakeButton("A", {-100, 0}, {100, 50});
  // The argument makes B's binding valid. Without it a click wrongly given to B would be refused
  // and logged, and the list of calls would stay empty all the same.
  MakeButton("B", {100, 0}, {100, 50}, "UiTestTarget.Pick").hasArgument = true;
  Drag({300, 300}, {500, 300});  // pressed on A, released on B
  Drag({400, 300}, {300, 300});  // pressed between them, released on A
  EXPECT_TRUE(target->calls.empty());
  input.PointerDown({300, 300});
  scene->Frame(kFrame);
  input.PointerMove({600, 100});  // dragged off and back again
  scene->Frame(kFrame);
  // There was no release since the press on A. This one, at (310, 290), is still within A's
  // rectangle, and the whole sequence must give a single call.
  Drag({300, 300}, {310, 290});
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});
}

TEST_F(UiFixture, PressAndReleaseBetweenTwoFramesStillClick) {
  MakeButton("Fire", {0, 0}, {100, 50});
  input.PointerDown({400, 300});
  // Both events are waiting when the one frame below runs, so that frame has to handle the press
  // and the release together; looking only at whether the pointer is down now would miss the
  // click.
  input.PointerUp();
  scene->Frame(kFrame);
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});
}

TEST_F(UiFixture, TheFrontMostGraphicTakesThePress) {
  // Under spans x 350..450 and Over x 380..480, so (400, 300) lies on both. They call different
  // operations, which tells the tests who got the click.
  MakeButton("Under", {0, 0}, {100, 100}, "UiTestTarget.Pick").hasArgument = true;
  MakeButton("Over", {30, 0}, {100, 100});  // drawn after its sibling, so in front of it
  Tap({400, 300});
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});

  // Another canvas drawn behind by its sorting order, though it comes later in the scene.
  SceneObject& back = scene->CreateObject("Back");
  // Sorting order ranks whole canvases before the order in the scene counts: this one is made
  // later, yet -1 puts it behind the first canvas.
  back.AddComponent<Canvas>().sortingOrder = -1;
  Button& behind = MakeButton("Behind", {0, 0}, {300, 300}, "UiTestTarget.Pick", &back);
  behind.hasArgument = true;
  behind.argument = 1;
  // (420, 300) lies on Under, Over and the 300 x 300 Behind alike, so the order of drawing alone
  // decides.
  Tap({420, 300});
  EXPECT_EQ(target->calls.back(), "Fire");

  // And one in front.
  SceneObject& front = scene->CreateObject("Front");
  front.AddComponent<Canvas>().sortingOrder = 1;
  Button& top = MakeButton("Top", {0, 0}, {300, 300}, "UiTestTarget.Pick", &front);
  top.hasArgument = true;
  // Differs from Behind's argument, so that "Pick(2)" can have come from this button alone.
  top.argument = 2;
  Tap({420, 300});
  EXPECT_EQ(target->calls.back(), "Pick(2)");
  ui->Layout();
  EXPECT_EQ(ui->Hit({420, 300}), &top.object());
  EXPECT_EQ(ui->Hit({5, 5}), nullptr);
}

TEST_F(UiFixture, GraphicsThatAreNoRaycastTargetLetPressesThrough) {
  MakeButton("Fire", {0, 0}, {100, 50});
  SceneObject& tint = Widget("Glow", {0, 0}, {800, 600});
  Image& glow = tint.AddComponent<Image>();
  // Mostly see-through, and it still blocks the button: alpha has no say in what a press hits,
  // raycastTarget has.
  glow.color = {1, 0, 0, 0.3f};
  Tap({400, 300});
  EXPECT_TRUE(target->calls.empty()) << "a raycast target in front blocks the button";
  EXPECT_TRUE(ui->PointerOverUi());

  glow.raycastTarget = false;
  Tap({400, 300});
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});
  // Glow still covers this point but takes no pointer any more, and the button is far away, so
  // nothing is under the pointer.
  input.PointerMove({10, 10});
  scene->Frame(kFrame);
  EXPECT_FALSE(ui->PointerOverUi());
}

TEST_F(UiFixture, ALabelOnAButtonPressesTheButton) {
  Button& b = MakeButton("Fire", {0, 0}, {100, 50});
  SceneObject& label = Widget("Label", {0, 0}, {80, 30}, &b.object());
  label.AddComponent<Text>().text = "FIRE";
  ui->Layout();
  // The hit is the label itself, being in front of its parent. The press must then climb from the
  // label to the button above it in the hierarchy.
  EXPECT_EQ(ui->Hit({400, 300}), &label);
  Tap({400, 300});
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});
}

TEST_F(UiFixture, AFilledImageCatchesThePointerOnlyWhereItIsFilled) {
  SceneObject& bar = Widget("Bar", {0, 0}, {200, 20});  // x 300..500
  Image& img = bar.AddComponent<Image>();
  img.type = ImageType::Filled;
  img.fillMethod = FillMethod::Horizontal;
  img.fillAmount = 0.25f;
  ui->Layout();
  // A quarter of the 200 wide bar is filled, x 300..350, so 340 hits and 360 misses though both
  // lie within the rectangle.
  EXPECT_EQ(ui->Hit({340, 300}), &bar);
  EXPECT_EQ(ui->Hit({360, 300}), nullptr);
  img.fillOrigin = 1;  // from the right
  // Now x 450..500 is filled. No frame runs after the change, so the hit test must go by the
  // image's present fill settings.
  EXPECT_EQ(ui->Hit({460, 300}), &bar);
  EXPECT_EQ(ui->Hit({440, 300}), nullptr);
  img.fillMethod = FillMethod::Radial360;  // a quarter from the top, clockwise: the top-right
  img.fillOrigin = 2;
  // The sweep turns about the bar's centre, (400, 300): this point is right of it and above, the
  // next is left of it and the last below it.
  EXPECT_EQ(ui->Hit({420, 305}), &bar);
  EXPECT_EQ(ui->Hit({380, 305}), nullptr);
  EXPECT_EQ(ui->Hit({420, 295}), nullptr);
}

TEST_F(UiFixture, ButtonTintShowsPressedAndDisabled) {
  Button& b = MakeButton("Fire", {0, 0}, {100, 50});
  Image& img = *b.GetComponent<Image>();
  EXPECT_EQ(ItemOf(img)->tint, b.normalColor);
  input.PointerDown({400, 300});
  scene->Frame(kFrame);
  EXPECT_EQ(ItemOf(img)->tint, b.pressedColor);
  // The pointer is still held down here, so this also shows that the disabled colour wins over the
  // pressed one.
  b.interactable = false;
  EXPECT_EQ(ItemOf(img)->tint, b.disabledColor);
}

// ---------------------------------------------------------------- masks

TEST_F(UiFixture, ACoverWithAHoleLetsPressesThroughTheHoleOnly) {
  MakeButton("Fire", {0, 0}, {100, 50});  // x 350..450
  SceneObject& hole = Widget("Hole", {0, 0}, {60, 60});  // x 370..430
  Image& holeShape = hole.AddComponent<Image>();
  // The hole's own image would otherwise take the presses that are meant to reach the button
  // through it.
  holeShape.raycastTarget = false;
  // The shape is not painted but still writes the stencil: its item is expected as MaskBegin
  // below.
  hole.AddComponent<Mask>().showMaskGraphic = false;
  SceneObject& coverObj = scene->CreateObject("Cover", &hole.transform());
  auto& rt = coverObj.AddComponent<RectTransform>();
  // Anchors are fractions of the parent's size, counted from its bottom-left corner at (370, 270).
  // With a 60 x 60 hole, -10 gives x -230 and y -330, and 10 gives x 970 and y 870.
  rt.anchorMin = {-10, -10};  // far past the hole on every side: the whole screen
  rt.anchorMax = {10, 10};
  Image& cover = coverObj.AddComponent<CutoutImage>();
  cover.color = {0, 0, 0, 0.7f};
  // Made after the cover, so it lies in front of it. It spans x 300..500, and outside the hole its
  // mask alone keeps it from being hit.
  SceneObject& insideObj = Widget("Inside", {0, 0}, {200, 200}, &hole);
  Image& inside = insideObj.AddComponent<Image>();

  // The cover is drawn where the stencil is not the mask's; an ordinary image only inside it.
  ASSERT_NE(ItemOf(cover), nullptr);
  EXPECT_EQ(ItemOf(cover)->material.stencilComp, UiMaterial::NotEqual);
  // The reference value is the depth of masks around the graphic: 1 under one mask, 2 under two
  // nested ones.
  EXPECT_EQ(ItemOf(cover)->material.stencilRef, 1);
  EXPECT_EQ(ItemOf(inside)->material.stencilComp, UiMaterial::Equal);
  EXPECT_EQ(ItemOf(inside)->material.stencilRef, 1);
  EXPECT_EQ(ItemOf(holeShape)->kind, UiDrawItem::Kind::MaskBegin);

  EXPECT_EQ(ui->Hit({400, 300}), &insideObj) << "inside the hole the inner image shows";
  EXPECT_EQ(ui->Hit({440, 300}), &coverObj) << "outside the hole the cover shows, the inner image does not";
  // With the inner image out of the way and the cover cut out over the hole, nothing that takes
  // presses is left in front of the button.
  inside.raycastTarget = false;
  Tap({400, 300});
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});
  // x 440 is on the button too, which reaches to 450, so the cover is what stops this press.
  Tap({440, 300});
  EXPECT_EQ(target->calls.size(), 1u) << "the cover catches presses outside the hole";
}

TEST_F(UiFixture, NestedMasksOnlyShowWhatIsInsideBoth) {
  SceneObject& outer = Widget("Outer", {0, 0}, {200, 200});  // 300..500
  outer.AddComponent<Image>().raycastTarget = false;
  outer.AddComponent<Mask>();
  SceneObject& inner = Widget("Inner", {100, 0}, {200, 200}, &outer);  // 400..600
  inner.AddComponent<Image>().raycastTarget = false;
  inner.AddComponent<Mask>();
  // Spans x 100..900, so its own rectangle contains all three points tested below and the masks
  // alone decide. Both masks cover x 400..500 together.
  SceneObject& leaf = Widget("Leaf", {0, 0}, {800, 800}, &inner);
  Image& img = leaf.AddComponent<Image>();
  EXPECT_EQ(ItemOf(img)->material.stencilRef, 2);
  EXPECT_EQ(ui->Hit({450, 300}), &leaf);
  EXPECT_EQ(ui->Hit({350, 300}), nullptr) << "outside the inner mask";
  EXPECT_EQ(ui->Hit({550, 300}), nullptr) << "inside the inner mask but outside the outer";
}

// ---------------------------------------------------------------- layout

struct RectCase {
  const char* name;
  // Anchors and pivot are fractions, of the parent and of the widget itself. The position runs
  // from the anchors to the pivot, and sizeDelta is added to the span between the anchors.
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Left, bottom, width and height in screen pixels.
  Rect expected;
};

class UiRects : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(UiRects, AnchorsPivotAndSizeGiveTheScreenRectangle) {
  const RectCase& c = GetParam();
  SceneObject& o = Widget("W", c.anchoredPosition, c.sizeDelta);
  auto* rt = o.GetComponent<RectTransform>();
  rt->anchorMin = c.anchorMin;
  rt->anchorMax = c.anchorMax;
  rt->pivot = c.pivot;
  scene->Frame(kFrame);
  EXPECT_EQ(rt->worldRect(), c.expected);
  Vec3 p = o.transform().position();
  // The pivot is a fraction of the finished rectangle: for the bottom bar, 10 + 0.5 * 780 gives x
  // 400, and y stays 10.
  EXPECT_EQ(Vec2(p), c.expected.min() + c.pivot * c.expected.size()) << "the transform sits on the pivot";
}

// TopRightCorner: the anchors are at (800, 600) and the offset puts the pivot at (790, 590); as
// the pivot is the top right, the rectangle starts 50 lower on both axes, at (740, 540).
// BottomBarWithMargins: the anchors span 800, less 20 gives a width of 780, centred on x 400, so
// it starts at 10.
const RectCase kRectCases[] = {
    {"Centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, 20}, {100, 50}, {360, 295, 100, 50}},
    {"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 30}, {5, 5, 40, 30}},
    {"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {740, 540, 50, 50}},
    {"StretchedOverTheScreen", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {0, 0, 800, 600}},
    {"BottomBarWithMargins", {0, 0}, {1, 0}, {.5f, 0}, {0, 10}, {-20, 80}, {10, 10, 780, 80}},
};

INSTANTIATE_TEST_SUITE_P(UiLayout, UiRects, ::testing::ValuesIn(kRectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, AReferenceResolutionScalesTheCanvas) {
  Canvas& c = *canvas->GetComponent<Canvas>();
  c.referenceResolution = {400, 300};
  SceneObject& w = Widget("W", {10, 0}, {50, 50});
  ui->Layout();
  // The canvas is scaled by 800 / 400 = 2: the offset of 10 becomes 20, the size 100, and the left
  // edge is 400 + 20 - 50 = 370.
  EXPECT_EQ(WorldRect(w), (Rect{370, 250, 100, 100}));
  // Half way between matching the width (x 0.5) and the height (x 2): a scale of 1.
  c.referenceResolution = {1600, 300};
  // The middle is taken between ratios, not by plain average: the square root of 0.5 * 2 is 1,
  // where the average would be 1.25. At scale 1 the left edge is 400 + 10 - 25 = 385.
  c.matchWidthOrHeight = 0.5f;
  ui->Layout();
  Rect r = WorldRect(w);
  EXPECT_NEAR(r.x, 385.f, 1e-3f);
  EXPECT_NEAR(r.width, 50.f, 1e-3f);
}

TEST_F(UiFixture, ThePlayersScaleEnlargesTheFittedCanvasAndNonsenseCountsAsOne) {
  Canvas& c = *canvas->GetComponent<Canvas>();
  c.referenceResolution = {1600, 1200};  // fitted at one half on the 800 x 600 screen
  c.matchWidthOrHeight = 1;
  SceneObject& corner = Widget("Corner", {0, 0}, {100, 50});
  corner.GetComponent<RectTransform>()->anchorMin = corner.GetComponent<RectTransform>()->anchorMax = {1, 1};
  corner.GetComponent<RectTransform>()->pivot = {1, 1};
  struct Case {
    float userScale;
    Rect rect;
  };
  // 1.5 times the fitted 0.5 is 0.75, so 100 x 50 becomes 75 x 37.5 and starts at (800 - 75, 600 -
  // 37.5). Zero, a negative number and NaN must all give the same rectangle as 1.
  for (Case k : {Case{1.5f, {725, 562.5f, 75, 37.5f}}, Case{1, {750, 575, 50, 25}}, Case{0, {750, 575, 50, 25}},
                 Case{-2, {750, 575, 50, 25}}, Case{std::nanf(""), {750, 575, 50, 25}}}) {
    c.userScale = k.userScale;
    ui->Layout();
    Rect r = WorldRect(corner);
    EXPECT_NEAR(r.x, k.rect.x, 1e-3f) << k.userScale;
    EXPECT_NEAR(r.y, k.rect.y, 1e-3f) << k.userScale;
    EXPECT_NEAR(r.width, k.rect.width, 1e-3f) << k.userScale;
    EXPECT_NEAR(r.height, k.rect.height, 1e-3f) << k.userScale << ": the corner stays in its corner";
  }
}

// A knob that follows a screen point through its transform, as the joystick does.
struct FollowsPoint : Behaviour {
  Vec3 point{0.f};
  // Sets the world position anew in each frame's Update, so the layout has to accept the same move
  // repeatedly without adding it up.
  void Update() override { transform().SetPosition(point); }
};

TEST_F(UiFixture, MovingAWidgetsTransformMovesTheWidget) {
  canvas->GetComponent<Canvas>()->referenceResolution = {1600, 1200};  // scaled by one half
  SceneObject& ring = Widget("Ring", {-200, -100}, {200, 200});
  ring.transform().SetLocalScale(Vec3(1.5f));
  SceneObject& knob = Widget("Knob", {0, 0}, {80, 80}, &ring);
  auto& follow = knob.AddComponent<FollowsPoint>();
  follow.point = {123, 456, 0};
  for (int i = 0; i < 3; ++i) scene->Frame(kFrame);  // no drift from frame to frame
  Rect r = WorldRect(knob);
  EXPECT_NEAR(r.center().x, 123.f, 1e-3f);
  EXPECT_NEAR(r.center().y, 456.f, 1e-3f);
  EXPECT_NEAR(r.width, 80.f * 0.5f * 1.5f, 1e-3f);
  // The layout took the move in: with the behaviour gone the widget stays put.
  knob.GetComponent<FollowsPoint>()->SetEnabled(false);
  scene->Frame(kFrame);
  EXPECT_NEAR(WorldRect(knob).center().x, 123.f, 1e-3f);
  Vec2 ringCentre = WorldRect(ring).center();
  // Undoes the canvas's scale and the ring's to get back to the knob's own units. The ring's
  // centre is (300, 250), so x is (123 - 300) / 0.75 = -236.
  Vec2 expectedOffset = (Vec2(123, 456) - ringCentre) / (0.5f * 1.5f);
  // The layout writes the move back into the widget's anchored position, which is why the knob
  // stays once nothing sets its transform any more.
  Vec2 got = knob.GetComponent<RectTransform>()->anchoredPosition;
  EXPECT_NEAR(got.x, expectedOffset.x, 1e-3f);
  EXPECT_NEAR(got.y, expectedOffset.y, 1e-3f);
}

// The joystick's ring: under a panel that is first shown when play starts, hidden before it was
// ever laid out, then placed at the touch and shown.
TEST_F(UiFixture, AWidgetMovedBeforeItWasEverShownAppearsWhereItWasMoved) {
  SceneObject& gameplay = Widget("Gameplay", {0, 0}, {800, 600});
  // Hidden through the first frame, so that the ring has had no layout when it is moved below.
  gameplay.SetActive(false);
  SceneObject& panel = Widget("Panel", {0, 0}, {400, 300}, &gameplay);
  SceneObject& ring = Widget("Ring", {0, 0}, {200, 200}, &panel);
  scene->Frame(kFrame);
  gameplay.SetActive(true);
  ring.SetActive(false);
  // Moves the pivot, here the centre, to (300, 200); the 200 x 200 ring must then start at (200,
  // 100). The first layout must take this move in, not put the ring back at its anchored position.
  ring.transform().SetPosition({300, 200, 0});
  ring.SetActive(true);
  scene->Frame(kFrame);
  EXPECT_EQ(WorldRect(ring), (Rect{200, 100, 200, 200}));
}

TEST_F(UiFixture, ASpawnedWidgetStaysWhereItWasPlaced) {
  SceneObject& tmpl = Widget("Mark", {0, 0}, {30, 30});
  tmpl.AddComponent<Image>();
  scene->Frame(kFrame);
  // The place asked for wins over the template's anchored position, which would put the copy in
  // the middle of the screen. Centre (200, 100) less half of 30 gives (185, 85).
  SceneObject& copy = scene->Spawn(tmpl, {200, 100, 0}, math::Identity, &canvas->transform());
  scene->Frame(kFrame);
  EXPECT_EQ(WorldRect(copy), (Rect{185, 85, 30, 30}));
  EXPECT_EQ(WorldRect(tmpl), (Rect{385, 285, 30, 30}));
}

// ---------------------------------------------------------------- layout groups

struct RowCase {
  const char* name;
  float spacing;
  TextAnchor alignment;
  UiPadding padding;
  std::vector<float> widths;
  // Empty means that all children are active; otherwise there is one entry for each width.
  std::vector<bool> active;
  float childScale;
  // Whether the group counts a child's width times its scale when it places the next one.
  bool childScaleWidth;
  std::vector<float> centres;  // of the children, from the group's left edge
  float centreY;               // on screen
};

class UiRow : public UiFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(UiRow, ChildrenSitSideBySideAtTheirWidthsAndTheSpacing) {
  const RowCase& c = GetParam();
  SceneObject& row = Widget("Row", {0, 0}, {300, 60});  // x 250..550, y 270..330
  auto& group = row.AddComponent<HorizontalLayoutGroup>();
  group.spacing = c.spacing;
  group.childAlignment = c.alignment;
  group.padding = c.padding;
  group.childScaleWidth = c.childScaleWidth;
  std::vector<SceneObject*> kids;
  for (size_t i = 0; i < c.widths.size(); ++i) {
    // The children start far apart and well below the row, so the expected places can only come
    // from the group.
    SceneObject& k = Widget("Mark" + std::to_string(i), {float(i) * 500, -400}, {c.widths[i], 40}, &row);
    k.transform().SetLocalScale(Vec3(c.childScale));
    k.SetActive(c.active.empty() || c.active[i]);
    kids.push_back(&k);
  }
  scene->Frame(kFrame);
  std::vector<float> centres;
  for (SceneObject* k : kids)
    if (k->activeSelf()) {
      Rect r = WorldRect(*k);
      centres.push_back(r.center().x - 250.f);
      EXPECT_NEAR(r.center().y, c.centreY, 1e-3f) << k->name;
      EXPECT_NEAR(r.width, k->GetComponent<RectTransform>()->sizeDelta.x * c.childScale, 1e-3f) << "sizes are kept";
    }
  // Stops the test on a mismatch, because the loop below indexes both lists by the same number.
  ASSERT_EQ(centres.size(), c.centres.size());
  for (size_t i = 0; i < centres.size(); ++i) EXPECT_NEAR(centres[i], c.centres[i], 1e-3f) << "child " << i;
}

// Spaced: each child starts 50 + 10 after the last, giving centres 25, 85 and 145.
// CentredRowOfMixedWidths: the children take 150 of 300, so the row starts at 75 and the centres
// are 75 + 25 and 125 + 50. A child 40 high at the top of the row, which ends at y 330, has its
// centre at 310, and a scaled child is placed by its unscaled height too.
const RowCase kRowCases[] = {
    {"Spaced", 10, TextAnchor::UpperLeft, {}, {50, 50, 50}, {}, 1, false, {25, 85, 145}, 310},
    {"NegativeSpacingOverlaps", -35, TextAnchor::UpperLeft, {}, {50, 50, 50}, {}, 1, false, {25, 40, 55}, 310},
    {"ScaledMarksArePlacedByTheirUnscaledWidth", -35, TextAnchor::UpperLeft, {}, {50, 50, 50}, {}, 0.7f, false,
     {25, 40, 55}, 310},
    {"ScaledWidthsWhenAsked", 0, TextAnchor::UpperLeft, {}, {50, 50}, {}, 0.5f, true, {12.5f, 37.5f}, 310},
    {"CentredRowOfMixedWidths", 0, TextAnchor::MiddleCenter, {}, {50, 100}, {}, 1, false, {100, 175}, 300},
    {"InactiveChildrenTakeNoRoom", 10, TextAnchor::UpperLeft, {}, {50, 50, 50}, {true, false, true}, 1, false,
     {25, 85}, 310},
    {"PaddingAndLowerRight", 0, TextAnchor::LowerRight, {12, 0, 5, 0}, {50}, {}, 1, false, {275}, 290},
};

INSTANTIATE_TEST_SUITE_P(UiLayout, UiRow, ::testing::ValuesIn(kRowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, MarksSpawnedIntoARowAreLaidOutByIt) {
  SceneObject& row = Widget("Row", {0, 0}, {300, 60});
  row.AddComponent<HorizontalLayoutGroup>().spacing = 10;
  SceneObject& mark = Widget("Mark", {0, 200}, {50, 40});
  mark.SetActive(false);
  mark.AddComponent<Image>();
  std::vector<SceneObject*> copies;
  for (int i = 0; i < 3; ++i) {
    SceneObject& c = scene->Spawn(mark, row.transform().position(), math::Identity);
    // The template is inactive, and a group gives inactive children no room.
    c.SetActive(true);
    c.transform().SetParent(&row.transform(), true);
    copies.push_back(&c);
  }
  row.GetComponent<HorizontalLayoutGroup>()->spacing = -35;  // a long roster: the marks overlap
  scene->Frame(kFrame);
  // A width of 50 with spacing -35 starts each mark 15 after the one before, from the row's left
  // edge at 250.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(WorldRect(*copies[size_t(i)]).x, 250.f + 15.f * float(i), 1e-3f);
}

// ---------------------------------------------------------------- widgets by path, scripts, labels

TEST_F(UiFixture, WidgetCentreFindsOnlyWidgetsOnScreen) {
  Button& b = MakeButton("Fire", {100, -50}, {100, 50});
  Vec2 c{0.f};
  ASSERT_TRUE(ui->WidgetCentre("Canvas/Fire", c));
  EXPECT_EQ(c, Vec2(500, 250));
  EXPECT_FALSE(ui->WidgetCentre("Canvas/Nothing", c));
  b.object().SetActive(false);
  EXPECT_FALSE(ui->WidgetCentre("Canvas/Fire", c));
  // Active again, so that the last check fails for the canvas being off and not for the button.
  b.object().SetActive(true);
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(ui->WidgetCentre("Canvas/Fire", c));
}

TEST_F(UiFixture, AScriptedClickPressesAButtonAsAPlayerWould) {
  MakeButton("Fire", {100, -50}, {100, 50});
  ScriptInput script = ScriptInput::Parse("0.01 click Canvas/Fire\n");
  // The script names a widget, not a point; this turns the path into the widget's centre on the
  // screen.
  script.SetWidgetLocator([this](const std::string& path, Vec2& out) { return ui->WidgetCentre(path, out); });
  input.SetSource(&script);
  scene->Frame(kFrame);
  EXPECT_TRUE(target->calls.empty());
  EXPECT_EQ(events->currentSelectedGameObject(), scene->Find("Canvas/Fire"));
  scene->Frame(kFrame);
  EXPECT_EQ(target->calls, std::vector<std::string>{"Fire"});
  // The script is local to this test while input belongs to the fixture and outlives it, so the
  // pointer must not be left behind.
  input.SetSource(nullptr);
}

struct ShowsFrameTime : Behaviour {
  bool once = true;
  void OnGUI() override {
    if (!once) return;
    // One label in the first frame and none after, so a label found in the second frame would have
    // been carried over.
    once = false;
    GuiLabel(scene(), {0, 0, 800, 12}, "16.7 ms (60 fps)", 12, {0, 0, 0.5f, 1});
  }
};

TEST_F(UiFixture, GuiLabelsAreKeptForTheirFrameOnly) {
  scene->CreateObject("Fps").AddComponent<ShowsFrameTime>();
  scene->Frame(kFrame);
  ASSERT_EQ(ui->labelCount(), 1u);
  EXPECT_EQ(ui->label(0).text, "16.7 ms (60 fps)");
  EXPECT_EQ(ui->label(0).fontSize, 12);
  EXPECT_EQ(ui->label(0).rect, (Rect{0, 0, 800, 12}));
  scene->Frame(kFrame);
  EXPECT_EQ(ui->labelCount(), 0u);
}

// ---------------------------------------------------------------- authoring

struct BindingCase {
  const char* call;
  bool hasTarget;
  bool hasArgument;
  // A piece of the expected message, looked for both in what ValidateAuthoring returns and in the
  // line a click logs.
  const char* problem;  // empty: valid
};

TEST_F(UiFixture, BrokenBindingsAreRejectedWithAReasonAndLoggedWhenClicked) {
  const BindingCase cases[] = {
      {"UiTestTarget.Fire", true, false, ""},
      {"UiTestTarget.Pick", true, true, ""},
      {"SceneObject.SetActive", true, true, ""},
      {"", false, false, ""},
      {"UiTestTarget.Pick", true, false, "takes an integer"},
      {"UiTestTarget.Fire", true, true, "takes no argument"},
      {"UiTestTarget.Jump", true, false, "has no operation \"Jump\""},
      {"Rigidbody.Fire", true, false, "Manager has no Rigidbody"},
      {"Fire", true, false, "is not Type.Operation"},
      {"UiTestTarget.Fire", false, false, "has no target"},
      {"SceneObject.SetActive", true, false, "needs the argument 0 or 1"},
  };
  Button& b = MakeButton("B", {0, 0}, {10, 10});
  for (const BindingCase& c : cases) {
    b.call = c.call;
    b.target = c.hasTarget ? &target->object() : nullptr;
    b.hasArgument = c.hasArgument;
    std::string problem = b.ValidateAuthoring();
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "") << c.call;
    } else {
      EXPECT_NE(problem.find(c.problem), std::string::npos) << c.call << ": " << problem;
      // Emptied before each click, so the single line expected afterwards belongs to this case.
      log.Clear();
      b.Click();
      ASSERT_EQ(log.Lines().size(), 1u) << c.call;
      EXPECT_NE(log.Lines()[0].find(c.problem), std::string::npos) << log.Lines()[0];
    }
  }
  // Valid bindings are checked but not clicked in the loop, so a call here would mean that a
  // rejected binding had reached the target.
  EXPECT_TRUE(target->calls.empty());
}

TEST_F(UiFixture, AButtonCanShowAndHideAPanel) {
  SceneObject& panel = Widget("Panel", {0, 0}, {10, 10});
  Button& hide = MakeButton("Hide", {0, 0}, {100, 50}, "SceneObject.SetActive");
  hide.target = &panel;
  hide.hasArgument = true;
  // SetActive takes its yes or no as 1 or 0, so this button hides the panel. The panel has no
  // graphic and cannot catch the press itself.
  hide.argument = 0;
  Tap({400, 300});
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace ui_test
}  // namespace tl
