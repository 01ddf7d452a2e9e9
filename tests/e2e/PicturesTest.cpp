// Pictures of the game rendered offscreen by the real renderer at four window sizes and looked at
// pixel by pixel: the gunner view's letterbox bars lie under the HUD, the loss panel's captions and
// numbers do not run into each other, the crosshair is drawn where the game puts it, and the pause
// menu and settings grow with the window as the HUD does.
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "tests/e2e/GameRun.h"

namespace tl::e2e {
namespace pictures_test {

struct WindowSize {
  int w, h;
  // Pixels per unit of the interface, which is laid out for 720 units of height.
  double scale() const { return h / 720.0; }
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }

struct Rgb {
  double r, g, b;
  double brightest() const { return std::max({r, g, b}); }
};

class Picture {
 public:
  explicit Picture(const std::filesystem::path& file) {
    int channels = 0;
    pixels_.reset(stbi_load(file.string().c_str(), &w_, &h_, &channels, 3));
  }
  bool loaded() const { return pixels_ != nullptr; }
  int width() const { return w_; }
  // The pixel at screen point (x, y), pixels from the bottom left.
  Rgb At(double x, double y) const {
    int px = std::clamp(int(x), 0, w_ - 1), py = std::clamp(h_ - 1 - int(y), 0, h_ - 1);
    const unsigned char* p = pixels_.get() + (size_t(py) * size_t(w_) + size_t(px)) * 3;
    return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0};
  }
  // The brightest channel over a rectangle of pixels.
  double BrightestIn(double x0, double y0, double x1, double y1) const {
    double most = 0;
    for (double y = y0; y <= y1; y += 1)
      for (double x = x0; x <= x1; x += 1) most = std::max(most, At(x, y).brightest());
    return most;
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
  };
  std::unique_ptr<unsigned char, Free> pixels_;
  int w_ = 0, h_ = 0;
};

class Pictures : public ::testing::TestWithParam<WindowSize> {
 protected:
  // Plays `script` for `seconds` from a veteran's progress and looks at the last frame.
  std::unique_ptr<Picture> Shoot(const std::string& name, const std::string& script, double seconds,
                                 std::initializer_list<std::string> watches = {}) {
    run_ = std::make_unique<GameRun>(name);
    run_->Veteran({{"coinCount", 250}}).Input(script).Screenshot(GetParam().w, GetParam().h);
    for (auto& w : watches) run_->Watch(w);
    run_->Play(seconds);
    EXPECT_EQ(run_->exitCode(), 0) << run_->Output();
    auto picture = std::make_unique<Picture>(run_->screenshotPath());
    EXPECT_TRUE(picture->loaded()) << run_->Output();
    EXPECT_EQ(picture->width(), GetParam().w);
    return picture;
  }
  std::unique_ptr<GameRun> run_;
};

TEST_P(Pictures, TheGunnersLetterboxLiesUnderTheHud) {
  auto picture = Shoot("letterbox", "0.2 call GameManager.PlayBtn\n0.5 call GameManager.CameraStateButton\n", 1.5);
  ASSERT_TRUE(picture->loaded());
  const WindowSize& size = GetParam();
  const double s = size.scale();
  // Inside the view button (its centre 330 and 70 units from the bottom right), off its caption:
  // its own slate blue, not darkened by the bottom bar.
  Rgb button = picture->At(size.w - (330 - 52) * s, (70 + 28) * s);
  EXPECT_GT(button.b, 0.2) << "the view button is dimmed: " << button.r << " " << button.g << " " << button.b;
  // Inside the health bar's green fill, beside its caption: bright green, not dimmed by the top bar.
  Rgb health = picture->At(40 * s, size.h - 95 * s);
  EXPECT_GT(health.g, 0.6) << "the health bar is dimmed";
  // The bars themselves are there: the sky under the top bar, left of the minimap, is dark.
  EXPECT_LT(picture->At(size.w - 320 * s, size.h - 15 * s).brightest(), 0.35);
  EXPECT_LT(picture->At(size.w / 2.0, 8 * s).brightest(), 0.35);
}

TEST_P(Pictures, TheLossPanelsNumbersAreDrawnBesideTheirCaptions) {
  auto picture = Shoot("loss-panel", "0.2 call GameManager.PlayBtn\n0.4 call GameManager.Lose\n", 2.8);
  ASSERT_TRUE(picture->loaded());
  const WindowSize& size = GetParam();
  const double s = size.scale(), cx = size.w / 2.0, cy = size.h / 2.0;
  for (double row : {85.0, 45.0, 5.0, -35.0}) {
    // Between caption and number only the panel's dark background shows...
    EXPECT_LT(picture->BrightestIn(cx - 6 * s, cy + (row - 12) * s, cx + 6 * s, cy + (row + 12) * s), 0.25)
        << "something is drawn across the middle of the line at " << row;
    // ...while the caption is drawn left of it and the number right of it.
    EXPECT_GT(picture->BrightestIn(cx - 80 * s, cy + (row - 10) * s, cx - 14 * s, cy + (row + 10) * s), 0.6)
        << "no caption on the line at " << row;
    EXPECT_GT(picture->BrightestIn(cx + 14 * s, cy + (row - 10) * s, cx + 60 * s, cy + (row + 10) * s), 0.6)
        << "no number on the line at " << row;
  }
}

TEST_P(Pictures, TheCrosshairIsDrawnWhereTheGameAimsIt) {
  auto picture = Shoot("crosshair", "0.2 call GameManager.PlayBtn\n", 3.0, {"Game/HUD/Crosshair3rd.position"});
  ASSERT_TRUE(picture->loaded());
  auto at = run_->watch("Game/HUD/Crosshair3rd.position");
  const double x = at[0].get<double>(), y = at[1].get<double>(), s = GetParam().scale();
  // The window's centre column, where the gun points on level ground straight ahead.
  EXPECT_NEAR(x, GetParam().w / 2.0, 3.0);
  // The white dot in its middle and the white ring 27 units out, with ground between them.
  EXPECT_GT(picture->At(x, y).brightest(), 0.85);
  EXPECT_GT(picture->BrightestIn(x + 24 * s, y - 2, x + 28 * s, y + 2), 0.85);
  EXPECT_LT(picture->At(x + 14 * s, y).brightest(), 0.8);
}

// The title bar of the window whose bar the screen's centre column crosses first from the top:
// its height, and its width along its middle row.
struct TitleBar {
  bool found = false;
  double height = 0, width = 0;
};
TitleBar FindTitleBar(const Picture& p, int w, int h) {
  // Dear ImGui's title bar of the focused window, in the game's style.
  auto isTitle = [](Rgb c) {
    return std::abs(c.r - 0x29 / 255.0) < 0.03 && std::abs(c.g - 0x4A / 255.0) < 0.03 && std::abs(c.b - 0x7A / 255.0) < 0.03;
  };
  TitleBar bar;
  const double x = w / 2.0;
  int top = -1, bottom = -1;
  for (int y = h - 1; y >= 0; --y) {
    bool title = isTitle(p.At(x, y));
    if (title && top < 0) top = y;
    if (!title && top >= 0) {
      bottom = y + 1;
      break;
    }
  }
  if (top < 0 || bottom < 0) return bar;
  const double row = (top + bottom) / 2.0;
  int left = int(x), right = int(x);
  for (int px = 0; px < w; ++px)
    if (isTitle(p.At(px, row))) {
      left = std::min(left, px);
      right = std::max(right, px);
    }
  bar.found = true;
  bar.height = top - bottom + 1;
  bar.width = right - left + 1;
  return bar;
}

// Laid out for a 720-pixel-high window: a title bar of 22 (a 16-pixel font in padding of 3 above
// and below); the pause menu 256 wide (its 240-wide buttons in padding of 8), the settings 560.
// Paddings are whole pixels when scaled, and the bars' edges blend: a few pixels either way.
TEST_P(Pictures, ThePauseMenuAndTheSettingsGrowWithTheWindowAsTheHudDoes) {
  const WindowSize& size = GetParam();
  const double s = size.scale();
  const std::string pause = "0.2 call GameManager.PlayBtn\n1.0 key escape down\n1.1 key escape up\n";
  auto paused = Shoot("pause-menu", pause, 1.5);
  ASSERT_TRUE(paused->loaded());
  TitleBar menu = FindTitleBar(*paused, size.w, size.h);
  ASSERT_TRUE(menu.found) << "no pause menu in the middle of the screen";
  EXPECT_NEAR(menu.height, 22 * s, 3.0) << "the pause menu's title bar";
  EXPECT_NEAR(menu.width, 256 * s, 3.0 + 0.02 * 256 * s) << "the pause menu";

  // The settings button, the second of the four, sits 2 units above the screen's middle.
  const std::string click = "1.3 down " + std::to_string(size.w / 2) + " " + std::to_string(int(size.h / 2.0 + 2 * s)) +
                            "\n1.4 up\n";
  auto settings = Shoot("settings", pause + click, 1.7);
  ASSERT_TRUE(settings->loaded());
  TitleBar panel = FindTitleBar(*settings, size.w, size.h);
  ASSERT_TRUE(panel.found) << "no settings panel";
  EXPECT_NEAR(panel.height, 22 * s, 3.0) << "the settings' title bar";
  EXPECT_NEAR(panel.width, 560 * s, 3.0 + 0.02 * 560 * s) << "the settings";
}

const WindowSize kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}};
INSTANTIATE_TEST_SUITE_P(Windows, Pictures, ::testing::ValuesIn(kSizes), [](const auto& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

}  // namespace pictures_test
}  // namespace tl::e2e
