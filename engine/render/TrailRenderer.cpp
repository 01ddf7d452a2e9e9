/*
 * Records where an object has been, once a frame after its updates, and registers the trail with
 * the scene's render world while it is enabled. The ring is addressed through head_ and count_
 * alone: expiry lowers count_ and a new point advances head_, so stored points are never shifted.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

void TrailRenderer::Clear() { count_ = 0; }

void TrailRenderer::ClearAllIn(SceneObject& root) {
  for (const auto& c : root.components())
    if (auto* trail = AsKind<TrailRenderer>(c.get())) trail->Clear();
  for (Transform* child : root.transform().children()) ClearAllIn(child->object());
}

void TrailRenderer::Sample(double now) {
  while (count_ > 0 && now - point(0).born > double(time)) --count_;
  // Comes after the ageing, so a trail that stops emitting still fades out.
  if (!emitting) return;
  Vec3 p = transform().position();
  // Measured from the last stored point, not the last frame, so slow movement adds up until it
  // counts.
  if (count_ > 0 && math::Distance(point(count_ - 1).position, p) < minVertexDistance) return;
  ring_[size_t(head_)] = {p, transform().up(), now};
  head_ = (head_ + 1) % kCapacity;
  // When full, the write above has replaced the oldest point and the advanced head_ makes the next
  // oldest point(0).
  if (count_ < kCapacity) ++count_;
}

void TrailRenderer::LateUpdate() { Sample(scene().time.time); }

void TrailRenderer::OnEnable() {
  Clear();  // a copy of a moving trail must not start with the original's points
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
}
void TrailRenderer::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
  Clear();
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
  t.Field("emitting", &TrailRenderer::emitting);
  t.Field("time", &TrailRenderer::time);
  t.Field("width", &TrailRenderer::width);
  t.Field("color", &TrailRenderer::color);
  t.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  t.Field("alignment", &TrailRenderer::alignment);
  DescribeRenderer(t);
  t.Op("Clear", &TrailRenderer::Clear);
}

}  // namespace tl
