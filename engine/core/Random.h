// The scene's one seeded random generator, so that a run is repeatable for a given seed.
#pragma once
#include <cstdint>
#include <random>

namespace tl {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // A random integer from 0 up to n - 1; 0 when n <= 0.
  int Below(int n);
  // A random integer in [lo, hi), as the game's authoring expects; lo when the range is empty.
  int Range(int lo, int hiExclusive);
  // A random float in [lo, hi].
  float Range(float lo, float hi);
  float Value() { return Range(0.f, 1.f); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace tl
