// White noise from a seed: the same seed gives the same hiss on every machine, so the synthesised
// clips are identical from run to run.
#pragma once
#include <cstdint>

namespace tl {

class NoiseGenerator {
 public:
  explicit NoiseGenerator(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

  // A value in [-1, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return float(int32_t(state_)) * (1.f / 2147483648.f);
  }

 private:
  uint32_t state_;
};

}  // namespace tl
