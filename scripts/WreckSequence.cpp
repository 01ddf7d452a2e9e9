/*
 * Plays a vehicle's destruction as one coroutine, with the push at the start and the visual
 * changes spread over timed waits.
 */
#include "scripts/WreckSequence.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/HealthControllerEnemy.h"

namespace tl {

// The two Refs come by value, so the coroutine keeps its own copies across the waits. self is used
// only before the first wait, but this object must outlive them all.
Routine WreckSequence::Die(Behaviour& self, Ref<PhysicsBody> rb, Ref<HealthControllerEnemy> healthController) {
  if (explosionParticle) explosionParticle->SetActive(true);
  if (rb) {
    rb->SetKinematic(false);
    rb->AddForce(math::Up * force, ForceMode::Impulse);
    // A kill with no known dealer (the attacker gone since) spins the wreck about nothing.
    Vec3 towardsKiller(0.f);
    if (healthController && healthController->attacker)
      towardsKiller = math::Normalized(healthController->attacker->position() - self.transform().position());
    // The direction serves as the axis: a killer straight along +z and a torqueForce of 5 give (0,
    // 0, 5).
    rb->AddTorque(towardsKiller * torqueForce, ForceMode::Impulse);
  }
  self.object().tag = "Untagged";
  co_await WaitSeconds{0.1f};
  for (auto& r : thisRenderer)
    if (r) r->SetSharedMaterial(burnedMat);
  co_await WaitSeconds{0.5f};
  if (fireParticle) fireParticle->SetActive(true);
  co_await WaitSeconds{4.f};
  if (rb) rb->SetKinematic(true);
}

}  // namespace tl
