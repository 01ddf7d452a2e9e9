// The result of a ray cast, and whether queries see trigger colliders.
#pragma once
#include "engine/math/Math.h"

namespace tl {

class Collider;
class PhysicsBody;
class SceneObject;

struct RaycastHit {
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's object
  PhysicsBody* body = nullptr;    // the collider's body, null for a static collider
  Vec3 point{0.f};
  Vec3 normal{0.f};               // unit, facing the ray
  float distance = 0.f;           // from the ray's origin to point
};

// UseWorldDefault follows PhysicsWorld::queriesHitTriggers (true unless the scene's
// PhysicsSettings say otherwise), so that sensor volumes are kept out of weapon rays by layers.
enum class QueryTriggers { UseWorldDefault, Ignore, Collide };

}  // namespace tl
