/*
 * Checks a joint's bodies and registers the joint with the scene's physics world while it is
 * enabled. The constraint itself comes from the derived types.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

Joint::~Joint() {
  if (world_.value) world_.value->Forget(*this);
}

std::string Joint::ValidateAuthoring() const {
  if (!GetComponent<PhysicsBody>()) return "a joint needs a PhysicsBody on its own object";
  // The line above has ruled out a null own body, so a null connectedBody passes and means a link
  // to the world.
  if (connectedBody.Get() == GetComponent<PhysicsBody>()) return "connectedBody: a joint cannot link a body to itself";
  return {};
}

void Joint::ReserveForWake() {
  if (spareReserved_.value) return;
  if (auto* world = scene().Get<PhysicsWorld>()) {
    world->ReserveJoint();
    spareReserved_.value = true;
  }
}

void Joint::OnEnable() {
  world_.value = scene().Get<PhysicsWorld>();
  if (world_.value) world_.value->Register(*this);
}

void Joint::OnDisable() {
  if (world_.value) world_.value->Unregister(*this);
}

}  // namespace tl
