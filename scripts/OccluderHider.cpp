#include "scripts/OccluderHider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"

namespace tl {

OccluderHider::Sight::Sight(Vec3 from, Vec3 at) : eye(from), line(at - from), length2(glm::dot(line, line)) {}

bool OccluderHider::Sight::Between(Vec3 centre, float& along) const {
  if (length2 <= 0) return false;
  along = glm::dot(centre - eye, line) / length2;
  return along > 0 && along < 1;  // not behind the camera nor beyond the tank
}

bool OccluderHider::Sight::Reaches(Vec3 centre, float along, float radius) const {
  Vec3 closest = eye + line * along;
  return glm::length(centre - closest) < radius;
}

bool OccluderHider::Blocks(Vec3 eye, Vec3 at, Vec3 centre, float radius) {
  const Sight sight(eye, at);
  float along = 0;
  return sight.Between(centre, along) && sight.Reaches(centre, along, radius);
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
  const Sight sight(eye, at);
  for (Piece& p : pieces_) {
    // The tests have no side effects, so the cheapest goes first: most scenery lies behind the
    // camera or beyond the tank, and is ruled out before any square root.
    float along = 0;
    bool inTheWay = sight.Between(p.centre, along) && glm::length(p.centre - at) - p.radius > keepNearTarget &&
                    sight.Reaches(p.centre, along, p.radius + clearance);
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
