/*
 * Puts the physics components and settings on record by name, independently of any scene, and
 * gives a scene its PhysicsWorld.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace tl {

void RegisterPhysicsTypes() {
  // The name is a separate string: renaming the class leaves it as it was.
  RegisterType<PhysicsBody>("PhysicsBody");
  RegisterType<BoxCollider>("BoxCollider");
  RegisterType<SphereCollider>("SphereCollider");
  RegisterType<CapsuleCollider>("CapsuleCollider");
  RegisterType<GroundCollider>("GroundCollider");
  RegisterType<HingeJoint>("HingeJoint");
  RegisterType<ConeTwistJoint>("ConeTwistJoint");
  RegisterType<PhysicsSettings>("PhysicsSettings");
}

void AddPhysics(Scene& scene) {
  // Calling this again keeps the world already there, with its bodies, gravity and layer rules.
  if (!scene.Get<PhysicsWorld>()) scene.AddService(std::make_unique<PhysicsWorld>());
}

}  // namespace tl
