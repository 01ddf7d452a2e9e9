// The local poses of a transform and of the parents above it, as they were when its world pose
// was last worked out. An animation holding a pose writes its bones every frame with the values
// they already have; their versions grow, but a chain whose every local pose is as it was has
// the world pose it had, and the physics then need not work it out again. Internal to
// engine/physics.
#pragma once
#include "engine/core/Transform.h"

namespace tl {

class ChainSnapshot {
 public:
  // Chains deeper than this are never taken as unchanged (a soldier's head is five deep).
  static constexpr int kDepth = 8;

  // Whether t and its parents are the transforms they were at the last Take, each with the
  // local pose it had then.
  bool Unchanged(const Transform& t) const;
  void Take(const Transform& t);

 private:
  struct Link {
    const Transform* transform = nullptr;
    unsigned version = 0;
    Vec3 position{0.f};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1.f};
  };
  Link links_[kDepth];
  int count_ = -1;  // none taken, or the chain was too deep
};

}  // namespace tl
