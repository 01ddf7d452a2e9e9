// A resonant low/band/high-pass filter that stays stable while its cutoff sweeps (the trapezoidal
// state-variable form), which the shot and blast recipes do on every sample.
#pragma once
#include <algorithm>
#include <cmath>

namespace tl {

class StateVariableFilter {
 public:
  struct Output {
    float low, band, high;
  };

  void Tune(float cutoffHz, float q, float sampleRate) {
    float fc = std::clamp(cutoffHz, 5.f, 0.45f * sampleRate);
    float g = std::tan(3.14159265f * fc / sampleRate);
    k_ = 1.f / std::max(q, 0.05f);
    a1_ = 1.f / (1.f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }

  Output Process(float in) {
    float v3 = in - ic2_;
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.f * v1 - ic1_;
    ic2_ = 2.f * v2 - ic2_;
    return {v2, v1, in - k_ * v1 - v2};
  }

 private:
  float k_ = 1.f, a1_ = 0.f, a2_ = 0.f, a3_ = 0.f;
  float ic1_ = 0.f, ic2_ = 0.f;
};

}  // namespace tl
