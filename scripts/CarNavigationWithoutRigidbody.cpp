#include "scripts/CarNavigationWithoutRigidbody.h"

#include <limits>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

namespace {
// Every layer but "Ignore Raycast": what a plain downward ray sees.
constexpr LayerMask kDefaultRayLayers{~(1u << 2)};
constexpr float kHoverHeight = 0.2f;
}  // namespace

void CarNavigationWithoutRigidbody::Update() {
  float dt = scene().time.deltaTime();
  // A car that lost its target (or was never given one) stands where it is rather than drive off.
  if (!target) return;
  NavigateToTarget(dt);
  ObstacleAvoidance(dt);
  AdjustToTerrain(dt);
}

void CarNavigationWithoutRigidbody::NavigateToTarget(float dt) {
  Transform& t = transform();
  Vec3 toTarget = target->position() - t.position();
  float distance = math::Length(toTarget);
  Vec3 d = distance > 0.00001f ? toTarget / distance : Vec3(0.f);
  t.SetPosition(t.position() + t.forward() * moveSpeed * dt);
  // The vertical part is dropped, not renormalised: the car never pitches towards a target
  // above or below it; the ground does that.
  Vec3 flat{d.x, 0.f, d.z};
  if (math::Length(flat) > 0.00001f)
    t.SetRotation(math::Slerp(t.rotation(), math::LookRotation(flat, math::Up), math::Clamp01(turnSpeed * dt)));
}

void CarNavigationWithoutRigidbody::ObstacleAvoidance(float dt) {
  auto* physics = scene().Get<PhysicsWorld>();
  if (!physics) return;
  Transform& t = transform();
  RaycastHit hit;
  if (physics->Raycast(t.position(), t.forward(), obstacleAvoidanceDistance, obstacleLayer, hit))
    AvoidSurface(hit.normal, dt);
  // The right ray is cast only when the left one saw nothing.
  bool side = physics->Raycast(t.position() - t.right(), t.forward(), obstacleAvoidanceDistance, obstacleLayer, hit) ||
              physics->Raycast(t.position() + t.right(), t.forward(), obstacleAvoidanceDistance, obstacleLayer, hit);
  if (side) AvoidSurface(hit.normal, dt);
}

void CarNavigationWithoutRigidbody::AvoidSurface(const Vec3& normal, float dt) {
  // The car turns about the vertical, onto whichever way along the struck surface lies nearer its
  // heading. (A turn about the surface's horizontal tangent itself would only tip the car, and the
  // ground alignment would level it again: it would drive on into the obstacle.)
  Vec3 along = math::Cross(normal, math::Up);
  float len = math::Length(along);
  if (len <= 0.00001f) return;  // a floor: nothing to steer round
  along /= len;
  Transform& t = transform();
  if (math::Dot(along, t.forward()) < 0.f) along = -along;
  float side = math::Dot(along, t.right()) >= 0.f ? 1.f : -1.f;
  t.Rotate(math::Up, side * avoidStrength * dt, Transform::Space::World);
}

void CarNavigationWithoutRigidbody::AdjustToTerrain(float dt) {
  auto* physics = scene().Get<PhysicsWorld>();
  if (!physics) return;
  Transform& t = transform();
  RaycastHit hit;
  if (!physics->Raycast(t.position() + math::Up, -math::Up, std::numeric_limits<float>::infinity(), kDefaultRayLayers,
                        hit))
    return;
  Vec3 p = t.position();
  t.SetPosition({p.x, hit.point.y + kHoverHeight, p.z});
  Quat wanted = math::FromToRotation(t.up(), hit.normal) * t.rotation();
  t.SetRotation(math::Slerp(t.rotation(), wanted, math::Clamp01(turnSpeed * dt)));
}

std::string CarNavigationWithoutRigidbody::ValidateAuthoring() const {
  if (!target) return "target is not set: the car has nowhere to drive";
  return {};
}

void CarNavigationWithoutRigidbody::Describe(TypeBuilder<CarNavigationWithoutRigidbody>& t) {
  t.Field("target", &CarNavigationWithoutRigidbody::target)
      .Field("moveSpeed", &CarNavigationWithoutRigidbody::moveSpeed)
      .Field("turnSpeed", &CarNavigationWithoutRigidbody::turnSpeed)
      .Field("obstacleAvoidanceDistance", &CarNavigationWithoutRigidbody::obstacleAvoidanceDistance)
      .Field("avoidStrength", &CarNavigationWithoutRigidbody::avoidStrength)
      .Field("obstacleLayer", &CarNavigationWithoutRigidbody::obstacleLayer);
}

}  // namespace tl
