// The dynamic resolution of the 3D view on a software rasteriser: when frames take longer than
// the budget the view is drawn smaller (and stretched onto the screen, the HUD drawn sharp on
// top); when they are well inside it, larger again, up to full size. Steps are held for a while
// so that the picture does not pump from frame to frame.
#pragma once

namespace tl {

class ResolutionScale {
 public:
  float budget = 1.f / 60.f;  // seconds a frame may take
  float minimum = 0.5f;       // of the screen's width and height
  float step = 0.1f;
  int window = 20;            // frames averaged before a step, and held after one

  // Feeds the time the last frame took; the scale for the next frame.
  float Update(float frameSeconds);
  float scale() const { return scale_; }
  void Reset() { *this = ResolutionScale{}; }

 private:
  float scale_ = 1.f;
  float sum_ = 0.f;
  int frames_ = 0;
};

}  // namespace tl
