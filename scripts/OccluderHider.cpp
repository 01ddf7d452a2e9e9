#include "scripts/OccluderHider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace tl {

bool OccluderHider::Blocks(Vec3 eye, Vec3 at, Vec3 centre, float radius) {
  Vec3 line = at - eye;
  float length2 = glm::dot(line, line);
  if (length2 <= 0) return false;
  float along = glm::dot(centre - eye, line) / length2;
  if (along <= 0 || along >= 1) return false;  // behind the camera or beyond the tank
  Vec3 closest = eye + line * along;
  return glm::length(centre - closest) < radius;
}

void OccluderHider::Start() {
  std::vector<MeshRenderer*> found;
  for (auto& root : occluderRoots)
    if (root) root->GetComponentsInChildren(found, true);
  pieces_.clear();
  pieces_.reserve(found.size());
  for (MeshRenderer* r : found) {
    Mat4 m = r->localToWorldMatrix();
    Vec3 centre = Vec3(m * Vec4(0, 0, 0, 1));
    // Half the diagonal of the mesh's unit box as it stands in the world.
    Vec3 diagonal = Vec3(m * Vec4(1, 1, 1, 0));
    Vec3 across = Vec3(m * Vec4(1, -1, 1, 0));
    float radius = 0.5f * std::max(glm::length(diagonal), glm::length(across));
    pieces_.push_back({r, centre, radius, false});
  }
}

void OccluderHider::LateUpdate() {
  if (!target) return;
  Vec3 eye = transform().position(), at = target->position();
  for (Piece& p : pieces_) {
    bool inTheWay = glm::length(p.centre - at) - p.radius > keepNearTarget &&
                    Blocks(eye, at, p.centre, p.radius + clearance);
    if (inTheWay == p.hidden) continue;
    if (inTheWay && !p.renderer->enabled()) continue;  // switched off by something else: not ours to show later
    p.hidden = inTheWay;
    p.renderer->SetEnabled(!inTheWay);
  }
}

void OccluderHider::ShowAll() {
  for (Piece& p : pieces_)
    if (p.hidden) {
      p.hidden = false;
      p.renderer->SetEnabled(true);
    }
}

void OccluderHider::OnDisable() { ShowAll(); }  // the gunner's view and the menu see the scenery whole

void OccluderHider::Describe(TypeBuilder<OccluderHider>& t) {
  t.Field("target", &OccluderHider::target);
  t.Field("occluderRoots", &OccluderHider::occluderRoots);
  t.Field("clearance", &OccluderHider::clearance);
  t.Field("keepNearTarget", &OccluderHider::keepNearTarget);
}

}  // namespace tl
