#include "engine/core/Random.h"

namespace tl {

int Random::Below(int n) { return n <= 0 ? 0 : Range(0, n); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Unbiased: take the top bits and reject the tail.
  uint64_t span = uint64_t(int64_t(hi) - lo);
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = gen_(); while (v >= limit);
  return int(lo + int64_t(v % span));
}

float Random::Range(float lo, float hi) {
  double u = double(gen_() >> 11) * (1.0 / 9007199254740992.0);
  return float(lo + (hi - lo) * u);
}

}  // namespace tl
