/*
 * Copies two transforms' positions into a line's end points, in LateUpdate so that moves made in
 * Update are already in.
 */
#include "scripts/LaserLineFollower.h"

namespace tl {

void LaserLineFollower::LateUpdate() {
  LineRenderer* l = line.Get();
  if (!l || !from || !to) return;
  // The points set below are world positions.
  l->useWorldSpace = true;
  if (l->positionCount() != 2) l->SetPositionCount(2);  // once: the frame never resizes it
  l->SetPosition(0, from->position());
  l->SetPosition(1, to->position());
}

void LaserLineFollower::Describe(TypeBuilder<LaserLineFollower>& t) {
  t.Field("line", &LaserLineFollower::line);
  t.Field("from", &LaserLineFollower::from);
  t.Field("to", &LaserLineFollower::to);
}

}  // namespace tl
