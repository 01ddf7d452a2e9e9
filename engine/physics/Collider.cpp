/*
 * Carries a collider's life over to the physics world: enabling looks the world up and registers,
 * disabling unregisters, and destruction makes the world forget it. The world pointer is kept
 * after disabling, so the later calls still reach the world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsEntries.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

Collider::~Collider() {
  if (world_.value) world_.value->Forget(*this);
}

void Collider::ReserveForWake() {
  if (spareReserved_.value) return;
  if (auto* world = scene().Get<PhysicsWorld>()) {
    world->ReserveCollider();
    spareReserved_.value = true;
  }
}

void Collider::OnEnable() {
  world_.value = scene().Get<PhysicsWorld>();
  if (world_.value) world_.value->Register(*this);
}

void Collider::OnDisable() {
  if (world_.value) world_.value->Unregister(*this);
}

void Collider::SetTrigger(bool on) {
  isTrigger = on;
  if (world_.value) world_.value->TriggerSwitched(*this);
}

void Collider::Refresh() {
  if (world_.value) world_.value->Refresh(*this);
}

// A registered collider answers from its entry, after a Flush. Otherwise the parents are searched
// for the nearest enabled body.
PhysicsBody* Collider::attachedBody() const {
  if (world_.value && entry_.value && entry_.value->registered) {
    world_.value->Flush();
    return entry_.value->body ? entry_.value->body->body : nullptr;
  }
  if (!CanMove()) return nullptr;
  for (Transform* t = &transform(); t; t = t->parent())
    if (PhysicsBody* b = t->object().GetComponent<PhysicsBody>(); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

}  // namespace tl
