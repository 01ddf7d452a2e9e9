/*
 * Gives bounds-checked access to a line's points and keeps the line in the scene's RenderWorld, if
 * there is one, while it is enabled.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

void LineRenderer::SetPosition(int i, const Vec3& p) {
  if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
}

// An index out of range gives the origin: with 3 points, GetPosition(3) returns (0, 0, 0).
Vec3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions[size_t(i)] : Vec3(0.f);
}

Vec3 LineRenderer::WorldPosition(int i) const {
  Vec3 p = GetPosition(i);
  // In object space that fallback origin is transformed too, and so becomes the object's own
  // position.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::OnEnable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
}
void LineRenderer::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
}

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  t.Field("positions", &LineRenderer::positions);
  t.Field("width", &LineRenderer::width);
  t.Field("color", &LineRenderer::color);
  t.Field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.Field("loop", &LineRenderer::loop);
  DescribeRenderer(t);
}

}  // namespace tl
