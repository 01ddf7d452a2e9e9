/*
 * Registers the carrier's inherited members under its own type and adds no behaviour. Patrol and
 * attack come from ArmouredCarController, the burn-out from WreckSequence; the constructor
 * supplies only this car's damage and firing interval.
 */
#include "scripts/forces/APCcontrollerEnemy.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

void APCcontrollerEnemy::Describe(TypeBuilder<APCcontrollerEnemy>& t) {
  using C = ArmouredCarController;
  using M = GroundEnemyMovement;
  using W = WreckSequence;
  // shootTime is the interval that shootDelta counts down while the target is in sight. At 0.15
  // and steps of 0.02 s, a shot falls on every eighth step, since seven still leave 0.01.
  t.Field("stoppingDistance", &C::stoppingDistance)
      .Field("damage", &C::damage)
      .Field("speed", &C::speed)
      .Field("turnSpeed", &M::turnSpeed)
      .State("shootDelta", &C::shootDelta)
      .State("shootTime", &C::shootTime)
      .State("engaged", &C::engaged)
      .State("triggerDeath", &C::triggerDeath)
      .Field("gunOutput", &C::gunOutput)
      .Field("gun", &C::gun)
      .State("shootingTarget", &C::shootingTarget)
      .State("rb", &C::rb)
      .State("targetDir", &C::targetDir)
      .Field("bulletManager", &C::bulletManager)
      .State("healthController", &C::healthController)
      .Field("thisRenderer", &W::thisRenderer)
      .Field("burnedMat", &W::burnedMat)
      .Field("sensorCollider", &C::sensorCollider)
      .Field("thisCollider", &C::thisCollider)
      .Field("layerMask", &C::layerMask)
      .State("gameManager", &C::gameManager)
      .State("currentPoint", &C::currentPoint)
      .State("totalPoints", &C::totalPoints);
  // Helpers add further entries to the same builder, here and at the end.
  DescribeAvoidance(t);
  // The last four drive WreckSequence::Die.
  t.Field("sensorAudioSource", &C::sensorAudioSource)
      .Field("fireParticle", &W::fireParticle)
      .Field("explosionParticle", &W::explosionParticle)
      .Field("force", &W::force)
      .Field("torqueForce", &W::torqueForce);
  DescribeOps(t);
}

}  // namespace tl
