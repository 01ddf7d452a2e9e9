// A set of the 32 layers, as a bit mask: what a camera draws, what a ray or a sensor can hit.
#pragma once
#include <cstdint>

namespace tl {

struct LayerMask {
  uint32_t value = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
  bool operator==(const LayerMask&) const = default;
};

}  // namespace tl
