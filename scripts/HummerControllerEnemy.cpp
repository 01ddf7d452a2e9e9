/*
 * Adds to the shared armoured car what the jeep has of its own: wheels to stop at its wreck, and
 * the list of its described members. Driving, aiming and shooting are inherited, so most of the
 * names listed here belong to the base classes.
 */
#include "scripts/HummerControllerEnemy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/BulletManagerEnemy.h"
#include "scripts/GameManager.h"
#include "scripts/HealthControllerEnemy.h"
#include "scripts/Rotator.h"

namespace tl {

// Removes the rotators that spin the wheels. Entries that are unset are skipped, so a jeep with
// fewer wheels wired up still wrecks normally.
void HummerControllerEnemy::OnWreck() {
  for (auto& w : wheelRotators)
    if (w) scene().Destroy(*w);
}

void HummerControllerEnemy::Describe(TypeBuilder<HummerControllerEnemy>& t) {
  using C = ArmouredCarController;
  using M = GroundEnemyMovement;
  using W = WreckSequence;
  // The aliases name the base that each member is reached through. A pointer to a base's member
  // converts to one of the derived class, which lets inherited members be described on the jeep's
  // own type.
  t.Field("force", &W::force)
      .Field("torqueForce", &W::torqueForce)
      .Field("stoppingDistance", &C::stoppingDistance)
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
      .Field("fireParticle", &W::fireParticle)
      .Field("explosionParticle", &W::explosionParticle)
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
  DescribeAvoidance(t);
  t.Field("sensorAudioSource", &C::sensorAudioSource)
      .Field("wheelRotators", &HummerControllerEnemy::wheelRotators);
  DescribeOps(t);
}

}  // namespace tl
