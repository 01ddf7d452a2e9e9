#include "scripts/forces/RiflemanControllerEnemy.h"

// Complete for the references the soldier finds at creation.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsBody.h"
#include "scripts/GameManager.h"

namespace tl {

void RiflemanControllerEnemy::Describe(TypeBuilder<RiflemanControllerEnemy>& t) {
  DescribeInfantry(t);
  t.Field("shootTime", &InfantryController::shootTime);
}

}  // namespace tl
