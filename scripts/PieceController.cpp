/*
 * Every ground contact queues a delayed FreezeIt, and the first to run removes this behaviour, so
 * the delay counts from the earliest touch.
 */
#include "scripts/PieceController.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBody.h"

namespace tl {

void PieceController::OnCollisionEnter(const Collision& collision) {
  if (collision.object && collision.object->CompareTag("Ground")) Invoke("FreezeIt", 5.f);
}

void PieceController::FreezeIt() {
  if (auto* body = GetComponent<PhysicsBody>()) body->SetKinematic(true);
  // The body is made kinematic first, so the piece cannot drop through the ground once its
  // collider is off.
  if (auto* collider = GetComponent<Collider>()) collider->SetEnabled(false);
  scene().Destroy(*this);  // its other pending freezes go with it
}

}  // namespace tl
