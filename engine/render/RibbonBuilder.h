// Turns a polyline into a band of triangles (a strip, two vertices per point) that faces the
// eye, or lies flat across each point's up vector; trails and lines are drawn this way.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/render/GpuResources.h"

namespace tl {

class RibbonBuilder {
 public:
  struct Eye {
    Vec3 position{0.f};
    Vec3 forward{0, 0, 1};
    bool orthographic = false;
  };
  struct Node {
    Vec3 position{0.f};
    Vec3 up{0, 1, 0};
    Color color;
    float width = 0.1f;
    float u = 0;  // texture coordinate along the band
  };

  // Appends 2 * n vertices (nothing for fewer than two nodes) and returns how many.
  static size_t Append(std::vector<GpuResources::RibbonVertex>& out, const Node* nodes, size_t n, const Eye& eye,
                       bool flat);
};

}  // namespace tl
