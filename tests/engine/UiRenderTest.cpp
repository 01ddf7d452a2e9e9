// Draws a small UI offscreen and reads the picture back: a bar filled half way, radial fills, a
// cover with a hole through which the image below shows, a text label and an OnGUI label.
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiLabel.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiContext.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

namespace tl {
namespace ui_render_test {

constexpr int kWidth = 640, kHeight = 360;

const Color kBackground{0.1f, 0.1f, 0.1f, 1};
const Color kRed{0.9f, 0.1f, 0.1f, 1};
const Color kGreen{0.1f, 0.8f, 0.2f, 1};
const Color kBlue{0.2f, 0.3f, 0.9f, 1};
const Color kYellow{0.95f, 0.85f, 0.1f, 1};
const Color kCover{0.3f, 0.05f, 0.4f, 1};
const Color kCyan{0.1f, 0.8f, 0.8f, 1};

struct CutoutImage : Image {
  UiMaterial MaterialForRendering(const UiMaterial& masked) const override {
    UiMaterial m = masked;
    m.SetInt("_StencilComp", UiMaterial::NotEqual);
    return m;
  }
};

struct ShowsFrameTime : Behaviour {
  void OnGUI() override { GuiLabel(scene(), {4, 2, 300, 20}, "16.7 ms (60 fps)", 20, {1, 1, 1, 1}); }
};

struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // The pixel at screen point (x, y), y up.
  Color At(int x, int y) const {
    const uint8_t* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
  }
  // Mean colour of the (2r+1)^2 pixels around (x, y).
  Color Around(int x, int y, int r = 2) const {
    Color sum{0, 0, 0, 1};
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        Color c = At(x + dx, y + dy);
        sum.r += c.r;
        sum.g += c.g;
        sum.b += c.b;
        ++n;
      }
    return {sum.r / float(n), sum.g / float(n), sum.b / float(n), 1};
  }
  // Pixels in the rectangle that are much brighter than the background.
  int BrightIn(const Rect& r) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
      for (int x = int(r.x); x < int(r.x + r.width); ++x) {
        Color c = At(x, y);
        n += (c.r + c.g + c.b) / 3.f > 0.5f ? 1 : 0;
      }
    return n;
  }
};

float Distance(const Color& a, const Color& b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Is the picture `colour` around (x, y)?
::testing::AssertionResult Shows(const Picture& p, int x, int y, const Color& colour) {
  Color got = p.Around(x, y);
  if (Distance(got, colour) < 0.05f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") the picture is " << got.r << " " << got.g
                                       << " " << got.b << ", not " << colour.r << " " << colour.g << " " << colour.b;
}

class UiRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!Open(error)) GTEST_SKIP() << "no GL context can be made here: " << error;
  }

  bool Open(std::string& error) {
    GraphicsOptions o = GraphicsOptions::Offscreen(kWidth, kHeight);
    o.samples = 0;
    device = GraphicsDevice::Create(o, error);
    if (!device) return false;
    RegisterUiTypes();
    Engine e;
    e.graphics = device.get();
    e.input = &input;
    e.screenWidth = device->width();
    e.screenHeight = device->height();
    scene = std::make_unique<Scene>(e);
    AddUi(*scene);
    canvas = &scene->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    return true;
  }

  // A widget with its bottom-left corner at (x, y) of its parent's bottom-left corner.
  SceneObject& Widget(const std::string& name, Rect r, SceneObject* parent = nullptr) {
    SceneObject& o = scene->CreateObject(name, &(parent ? parent : canvas)->transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.f);
    rt.anchoredPosition = r.min();
    rt.sizeDelta = r.size();
    return o;
  }
  Image& Fill(const std::string& name, Rect r, Color c, SceneObject* parent = nullptr) {
    Image& img = Widget(name, r, parent).AddComponent<Image>();
    img.color = c;
    return img;
  }

  Picture Draw(const char* file) {
    for (int frame = 0; frame < 2; ++frame) {  // the second frame must not see the first's stencil
      glClearColor(1, 0, 1, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      scene->Frame(1.f / 60.f);
    }
    Picture p;
    EXPECT_TRUE(device->ReadPixels(p.rgba, p.w, p.h));
    std::string path = (std::filesystem::temp_directory_path() / file).string();
    EXPECT_TRUE(device->SaveScreenshot(path));
    std::printf("UI picture: %s\n", path.c_str());
    device->Present();
    return p;
  }

  std::unique_ptr<GraphicsDevice> device;
  Input input;
  std::unique_ptr<Scene> scene;
  SceneObject* canvas = nullptr;
};

TEST_F(UiRender, FillsHolesAndTextShowWhereTheyShould) {
  ASSERT_TRUE(scene->Get<UiSystem>()->drawing());
  Fill("Background", {0, 0, float(kWidth), float(kHeight)}, kBackground).raycastTarget = false;

  Image& bar = Fill("Bar", {40, 280, 200, 40}, kRed);  // half: x 40..140
  bar.type = ImageType::Filled;
  bar.fillMethod = FillMethod::Horizontal;
  bar.fillAmount = 0.5f;

  Image& quarter = Fill("Quarter", {300, 240, 100, 100}, kGreen);  // from the top, clockwise
  quarter.type = ImageType::Filled;
  quarter.fillMethod = FillMethod::Radial360;
  quarter.fillOrigin = 2;
  quarter.fillAmount = 0.25f;

  Image& dial = Fill("Dial", {440, 240, 100, 100}, kBlue);  // three quarters from the right, anticlockwise
  dial.shape = ImageShape::Ellipse;
  dial.type = ImageType::Filled;
  dial.fillMethod = FillMethod::Radial360;
  dial.fillOrigin = 1;
  dial.fillClockwise = false;
  dial.fillAmount = 0.75f;

  // The tutorial's cover: the picture below shows through the hole only.
  Fill("Under", {40, 60, 240, 160}, kYellow);
  SceneObject& hole = Widget("Hole", {120, 100, 80, 80});  // x 120..200, y 100..180
  hole.AddComponent<Image>();
  hole.AddComponent<Mask>().showMaskGraphic = false;
  SceneObject& coverObj = Widget("Cover", {-80, -40, 240, 160}, &hole);  // over all of Under
  coverObj.AddComponent<CutoutImage>().color = kCover;

  // An ordinary image under a mask shows only inside the mask's shape.
  SceneObject& window = Widget("Window", {300, 140, 100, 60});
  window.AddComponent<Image>().color = kBackground;
  window.AddComponent<Mask>();
  Fill("Sky", {-50, -50, 200, 160}, kCyan, &window);

  // A texture from the graphics device: its 8 x 8 checker, the bottom-left cell light.
  Fill("Checker", {440, 140, 80, 80}, {1, 1, 1, 1}).texture = "checker";

  SceneObject& label = Widget("Title", {320, 60, 280, 60});
  Text& text = label.AddComponent<Text>();
  text.text = "TREADLINE";
  text.fontSize = 40;
  text.bold = true;
  text.color = {1, 1, 1, 1};
  text.alignment = TextAnchor::MiddleCenter;

  scene->CreateObject("Fps").AddComponent<ShowsFrameTime>();

  Picture p = Draw("treadline_ui_render.png");
  ASSERT_EQ(p.w, kWidth);

  // The bar, filled to its left half.
  EXPECT_TRUE(Shows(p, 60, 300, kRed));
  EXPECT_TRUE(Shows(p, 130, 300, kRed));
  EXPECT_TRUE(Shows(p, 150, 300, kBackground));
  EXPECT_TRUE(Shows(p, 230, 300, kBackground));

  // A quarter from twelve o'clock, clockwise: the top-right quarter.
  EXPECT_TRUE(Shows(p, 375, 315, kGreen));
  EXPECT_TRUE(Shows(p, 325, 315, kBackground));
  EXPECT_TRUE(Shows(p, 375, 265, kBackground));
  EXPECT_TRUE(Shows(p, 325, 265, kBackground));

  // Three quarters of the ellipse from three o'clock anticlockwise: all but the bottom right,
  // and nothing in the corners outside the ellipse.
  EXPECT_TRUE(Shows(p, 515, 315, kBlue));
  EXPECT_TRUE(Shows(p, 465, 315, kBlue));
  EXPECT_TRUE(Shows(p, 465, 265, kBlue));
  EXPECT_TRUE(Shows(p, 515, 265, kBackground));
  EXPECT_TRUE(Shows(p, 444, 336, kBackground));

  // The cover hides the yellow image except through its hole.
  EXPECT_TRUE(Shows(p, 160, 140, kYellow));
  EXPECT_TRUE(Shows(p, 125, 105, kYellow));
  EXPECT_TRUE(Shows(p, 60, 80, kCover));
  EXPECT_TRUE(Shows(p, 260, 200, kCover));
  EXPECT_TRUE(Shows(p, 160, 190, kCover));
  EXPECT_TRUE(Shows(p, 20, 30, kBackground)) << "nothing outside the cover";

  EXPECT_TRUE(Shows(p, 350, 170, kCyan));
  EXPECT_TRUE(Shows(p, 290, 170, kBackground)) << "the masked image reaches here, the mask does not";
  EXPECT_TRUE(Shows(p, 350, 130, kBackground));

  EXPECT_TRUE(Shows(p, 445, 145, {0.92f, 0.92f, 0.92f, 1}));
  EXPECT_TRUE(Shows(p, 455, 145, {0.55f, 0.55f, 0.55f, 1}));
  EXPECT_TRUE(Shows(p, 455, 155, {0.92f, 0.92f, 0.92f, 1}));

  // The title: white strokes, but not a white box.
  Rect titleBox{320, 60, 280, 60};
  int bright = p.BrightIn(titleBox);
  EXPECT_GT(bright, 600);
  EXPECT_LT(bright, int(titleBox.width * titleBox.height * 0.5f));
  EXPECT_EQ(p.BrightIn({320, 0, 280, 55}), 0) << "the text stays in its box";

  // The OnGUI label at the top left, in GUI coordinates (y down).
  EXPECT_GT(p.BrightIn({0, float(kHeight - 24), 200, 24}), 80);
}

TEST_F(UiRender, F1ShowsTheDebugOverlayAndHidesItAgain) {
  const Color light{0.8f, 0.8f, 0.8f, 1};
  Fill("Background", {0, 0, float(kWidth), float(kHeight)}, light);
  Fill("Marker", {600, 20, 20, 20}, kRed);
  auto* ui = scene->Get<UiSystem>();
  // The overlay's window sits at the top left, dark, with the object tree in light text.
  const Rect overlayArea{20, float(kHeight) - 200, 300, 180};
  input.KeyDown(SDLK_F1);
  Picture shown = Draw("treadline_ui_overlay.png");
  EXPECT_TRUE(ui->debugOverlayVisible);
  int dark = 0;
  for (int y = int(overlayArea.y); y < int(overlayArea.y + overlayArea.height); y += 4)
    for (int x = int(overlayArea.x); x < int(overlayArea.x + overlayArea.width); x += 4)
      dark += Distance(shown.At(x, y), light) > 0.4f ? 1 : 0;
  EXPECT_GT(dark, 1500) << "most of the area is the overlay's window";
  EXPECT_GT(shown.BrightIn(overlayArea), 50) << "with text in it";
  EXPECT_TRUE(Shows(shown, 610, 30, kRed)) << "the canvas still shows beside it";

  input.KeyUp(SDLK_F1);
  scene->Frame(1.f / 60.f);
  input.KeyDown(SDLK_F1);
  Picture hidden = Draw("treadline_ui_overlay_hidden.png");
  EXPECT_FALSE(ui->debugOverlayVisible);
  EXPECT_TRUE(Shows(hidden, 100, int(overlayArea.y) + 90, light));
}

TEST_F(UiRender, DrawsAgainInANewGlContext) {
  Fill("Bar", {100, 100, 200, 100}, kRed);
  Picture first = Draw("treadline_ui_first_context.png");
  EXPECT_TRUE(Shows(first, 200, 150, kRed));
  // A new device in place of the old one: ImGui's renderer must start again in the new context.
  scene.reset();
  device.reset();
  std::string error;
  ASSERT_TRUE(Open(error)) << error;
  Fill("Bar", {100, 100, 200, 100}, kGreen);
  Fill("Label", {0, 0, 300, 60}, kBackground);
  Text& t = scene->Find("Canvas/Label")->AddComponent<Text>();
  t.text = "again";
  t.fontSize = 30;
  t.color = {1, 1, 1, 1};
  Picture second = Draw("treadline_ui_second_context.png");
  EXPECT_TRUE(Shows(second, 200, 150, kGreen));
  EXPECT_GT(second.BrightIn({0, 0, 300, 60}), 100) << "the font atlas is there too";
}

// The font atlas carries only coverage: the glyphs take the label's colour exactly at their solid
// cores, and every other pixel of the label is a blend of that colour over the background (no
// dark or tinted boxes round the glyphs). The atlas is baked ahead on its thread, as a window
// does while it opens (in a process of its own; otherwise an earlier test has baked it).
TEST_F(UiRender, GlyphsTakeTheLabelsColourAndCoverNothingElse) {
  UiContext::Get().BakeFontsAhead();
  const Rect box{20, 200, 400, 100};
  Fill("Back", box, kBackground);
  Text& t = Widget("Label", box).AddComponent<Text>();
  t.text = "HIT";
  t.fontSize = 90;
  t.color = kYellow;
  Picture p = Draw("treadline_ui_glyph_colour.png");
  const Vec3 from(kBackground.r, kBackground.g, kBackground.b), to(kYellow.r, kYellow.g, kYellow.b);
  int solid = 0, offTheBlend = 0;
  for (int y = int(box.y); y < int(box.y + box.height); ++y)
    for (int x = int(box.x); x < int(box.x + box.width); ++x) {
      Color c = p.At(x, y);
      const Vec3 v(c.r, c.g, c.b);
      const float along = glm::clamp(glm::dot(v - from, to - from) / glm::dot(to - from, to - from), 0.f, 1.f);
      offTheBlend += glm::length(v - (from + along * (to - from))) > 0.03f ? 1 : 0;
      solid += Distance(c, kYellow) < 0.02f ? 1 : 0;
    }
  EXPECT_GT(solid, 500) << "the strokes' cores are the label's yellow";
  EXPECT_EQ(offTheBlend, 0) << "pixels that are neither the background, the yellow nor a mix of the two";
}

}  // namespace ui_render_test
}  // namespace tl
