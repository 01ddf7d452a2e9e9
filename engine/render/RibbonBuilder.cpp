/*
 * Walks the nodes once, finding at each the band's direction and a sideways vector of half the
 * width, and emits one vertex on either side.
 */
#include "engine/render/RibbonBuilder.h"

namespace tl {
namespace {

Vec3 AnyPerpendicular(const Vec3& t) {
  // The helper axis must not be parallel to t, or the cross product is zero and cannot be
  // normalised: for t = (0, 1, 0) the x axis is taken.
  Vec3 a = std::fabs(t.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  return glm::normalize(glm::cross(t, a));
}

}  // namespace

size_t RibbonBuilder::Append(std::vector<GpuResources::RibbonVertex>& out, const Node* nodes, size_t n, const Eye& eye,
                             bool flat) {
  if (n < 2) return 0;
  Vec3 lastSide(0.f);
  for (size_t i = 0; i < n; ++i) {
    const Node& node = nodes[i];
    // Inner nodes use the line between both neighbours, which smooths corners; the end nodes use
    // their single segment.
    Vec3 t = nodes[i + 1 < n ? i + 1 : i].position - nodes[i > 0 ? i - 1 : i].position;
    float len = glm::length(t);
    if (len <= 1e-6f && glm::dot(lastSide, lastSide) > 0) {
      // Two points in one place (a trail's head on its newest point): keep the band's direction.
      Vec4 c = node.color.ToVec4();
      out.push_back({node.position - lastSide, c, {node.u, 0.f}});
      out.push_back({node.position + lastSide, c, {node.u, 1.f}});
      continue;
    }
    t = len > 1e-6f ? t / len : Vec3(0, 0, 1);
    Vec3 side;
    if (flat) {
      side = glm::cross(node.up, t);
    } else {
      Vec3 toEye = eye.orthographic ? -eye.forward : eye.position - node.position;
      side = glm::cross(t, toEye);
    }
    float s = glm::length(side);
    // The cross product vanishes when the band points straight at the eye or along its up vector.
    side = s > 1e-6f ? side / s : AnyPerpendicular(t);
    side *= node.width * 0.5f;
    lastSide = side;
    Vec4 c = node.color.ToVec4();
    out.push_back({node.position - side, c, {node.u, 0.f}});
    out.push_back({node.position + side, c, {node.u, 1.f}});
  }
  return 2 * n;
}

}  // namespace tl
