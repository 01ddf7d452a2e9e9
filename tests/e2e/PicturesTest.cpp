// Pictures of the game rendered offscreen by the real renderer at four window sizes and looked at
// pixel by pixel: the gunner view's letterbox bars lie under the HUD, the loss panel's captions and
// numbers do not run into each other, and the crosshair is drawn where the game puts it.
#include <stb/stb_image.h>

#include <algorithm>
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

const WindowSize kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1080}};
INSTANTIATE_TEST_SUITE_P(Windows, Pictures, ::testing::ValuesIn(kSizes), [](const auto& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
});

}  // namespace pictures_test
}  // namespace tl::e2e
