// The burn-out of a destroyed vehicle or gun, shared by the armoured cars and the anti-tank gun:
// an explosion, a lift and a spin away from the killer, burned paint 0.1 s later, fire 0.5 s after
// that, and 4 s later the wreck freezes where it lies, solid, for good.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class PhysicsBody;
class MeshRenderer;
class HealthControllerEnemy;

class WreckSequence {
 public:
  std::vector<Ref<MeshRenderer>> thisRenderer;  // get burnedMat
  std::string burnedMat;
  Ref<SceneObject> fireParticle;       // switched on 0.6 s after death
  Ref<SceneObject> explosionParticle;  // switched on at death
  float force = 0;                     // upward impulse
  float torqueForce = 0;               // spin impulse about the direction towards the killer

  // The sequence as a routine of `self`; its first part runs as soon as it is started.
  Routine Die(Behaviour& self, Ref<PhysicsBody> rb, Ref<HealthControllerEnemy> healthController);
};

}  // namespace tl
