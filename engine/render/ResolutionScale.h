// The dynamic resolution of the 3D view on a software rasteriser: when frames take longer than
// the budget the view is drawn smaller (and stretched onto the screen, the HUD drawn sharp on
// top); when they are well inside it, larger again, up to full size. Steps are held for a while
// so that the picture does not pump from frame to frame. A smaller view is not always quicker (on
// a software rasteriser the stretch waits for the smaller view to be drawn, which the full view
// does not), so after a long spell inside the budget the larger view is tried again anyway, and
// kept while it fits.
#pragma once

namespace tl {

class ResolutionScale {
 public:
  float budget = 1.f / 60.f;  // seconds a frame may take
  float minimum = 0.5f;       // of the screen's width and height
  float step = 0.1f;
  int window = 20;            // frames averaged before a step, and held after one
  int retryWindows = 20;      // windows inside the budget after which a larger view is tried

  // Feeds the time the last frame took; the scale for the next frame.
  float Update(float frameSeconds);
  float scale() const { return scale_; }
  void Reset() { *this = ResolutionScale{}; }

 private:
  float scale_ = 1.f;
  float sum_ = 0.f;
  int frames_ = 0;
  int windowsInsideBudget_ = 0;  // since the last window over it
};

}  // namespace tl
