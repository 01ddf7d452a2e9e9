#include "scripts/forces/RocketmanControllerEnemy.h"

// Complete for the references the soldier finds at creation.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "scripts/GameManager.h"

namespace tl {

void RocketmanControllerEnemy::Describe(TypeBuilder<RocketmanControllerEnemy>& t) {
  DescribeInfantry(t);
  t.State("shootTime", &InfantryController::shootTime);  // fixed for the rocket soldier
}

}  // namespace tl
