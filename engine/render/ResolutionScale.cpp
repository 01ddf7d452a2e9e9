#include "engine/render/ResolutionScale.h"

#include <algorithm>

namespace tl {

float ResolutionScale::Update(float frameSeconds) {
  sum_ += std::max(0.f, frameSeconds);
  if (++frames_ < window) return scale_;
  const float mean = sum_ / float(frames_);
  sum_ = 0.f;
  frames_ = 0;
  // The fill cost goes with the square of the scale: step up only with room for the next step.
  const float up = std::min(1.f, scale_ + step);
  if (mean > budget * 1.05f) {
    scale_ = std::max(minimum, scale_ - step);
    windowsInsideBudget_ = 0;
    return scale_;
  }
  ++windowsInsideBudget_;
  const bool fits = mean * (up * up) / (scale_ * scale_) < budget * 0.95f;
  const bool retry = windowsInsideBudget_ >= retryWindows && mean < budget * 0.95f;
  if (up > scale_ && (fits || retry)) scale_ = up;
  return scale_;
}

}  // namespace tl
