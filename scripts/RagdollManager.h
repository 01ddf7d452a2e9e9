// Turns an animated soldier body into a limp physical one at death, throws it away from what killed
// it, freezes it 6 seconds later and, if asked, lets the corpse sink into the ground and vanish.
#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class PhysicsBody;
class Collider;
class Animator;

class RagdollManager : public Behaviour {
 public:
  std::vector<Ref<PhysicsBody>> ragBodies;  // gathered at start-up from this object's tree
  std::vector<Ref<Collider>> ragColliders;
  Ref<Animator> animator;
  float attackerPower = 0;
  float upPower = 1;
  Ref<PhysicsBody> pelvisRb;
  Ref<Transform> soldierT;
  bool noAnimator = false;
  bool disappear = false;

  // At creation rather than before the first frame: an enemy spawned into an open blast can die in
  // the physics steps that come before its first Start, and must not be stood up again after.
  void Awake() override;
  void ReserveForWake() override;
  void ToggleRagdoll(bool state, Transform& attackerPos, bool itsExplosion);
  void FreezeRagdoll();
  // The impulse the pelvis receives when killed by something at attackerPos.
  Vec3 PushFor(const Transform& attackerPos, bool itsExplosion) const;
  static void Describe(TypeBuilder<RagdollManager>& t);

 private:
  Routine DisappearTheCorpse();
};

}  // namespace tl
