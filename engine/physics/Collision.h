// What a behaviour is told when its object starts touching another solid collider
// (Component::OnCollisionEnter). Everything names the other side; the pointers are valid for the
// duration of the call only.
#pragma once
#include "engine/math/Math.h"

namespace tl {

class Collider;
class PhysicsBody;
class SceneObject;

struct Collision {
  Collider* collider = nullptr;  // the other collider
  SceneObject* object = nullptr;  // the other collider's object
  PhysicsBody* body = nullptr;    // the other collider's body, null for a static collider
  Vec3 point{0.f};                // where they touch, in world space
  Vec3 normal{0.f};               // unit, from the other side towards this one
  Vec3 relativeVelocity{0.f};     // the other body's velocity minus this one's, just before the touch
};

}  // namespace tl
