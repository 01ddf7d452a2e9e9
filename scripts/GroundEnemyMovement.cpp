/*
 * Steers a ground enemy towards its target and around props. MoveTowardsTarget finds the direction
 * and hands it to MoveAlong, which sweeps the sensors, turns the body and then steps forward.
 * currentAddingAngle carries the steering offset from one step to the next, so a swerve builds up
 * and fades gradually.
 */
#include "scripts/GroundEnemyMovement.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

namespace {
// Without a physics world or a sensor the answer is that nothing is seen.
bool Sees(PhysicsWorld* physics, const Ref<Transform>& sensor, float reach, LayerMask mask) {
  return physics && sensor && physics->Raycast(sensor->position(), sensor->forward(), reach, mask);
}
}  // namespace

void GroundEnemyMovement::AvoidProps(Behaviour& self) {
  auto* physics = self.scene().Get<PhysicsWorld>();
  float dt = self.scene().time.deltaTime();
  avoidingProp = false;
  if (Sees(physics, frontSensor, rayDis1, propLayer)) {
    avoidingProp = true;
    addingAngle = addingAngle1;
  }
  if (Sees(physics, leftSensor, rayDis2, propLayer)) {
    avoidingProp = true;
    addingAngle = addingAngle2;
  }
  // Checked last, so it overrides the others: if front and right both see a prop, the goal is
  // -addingAngle2.
  if (Sees(physics, rightSensor, rayDis2, propLayer)) {
    avoidingProp = true;
    addingAngle = -addingAngle2;
  }
  if (avoidingProp) currentAddingAngle = math::Smooth(currentAddingAngle, addingAngle, dt, avoidingSpeed);
  else currentAddingAngle = math::Smooth(currentAddingAngle, 0.f, dt, avoidingSpeed * 0.2f);
}

Vec3 GroundEnemyMovement::DirectionTo(const Vec3& from, const Vec3& to) {
  Vec3 d = to - from;
  float length = math::Length(d);
  return length > 0.00001f ? d / length : Vec3(0.f);
}

void GroundEnemyMovement::MoveTowardsTarget(Behaviour& self, PhysicsBody* body, Transform& theTarget,
                                            float distancePerStep) {
  MoveAlong(self, body, DirectionTo(self.transform().position(), theTarget.position()), distancePerStep);
}

void GroundEnemyMovement::MoveAlong(Behaviour& self, PhysicsBody* body, const Vec3& dir, float distancePerStep) {
  AvoidProps(self);
  Transform& t = self.transform();
  Quat goal = math::LookRotation(dir, math::Up) * math::AngleAxis(currentAddingAngle, math::Up);
  t.SetRotation(math::SmoothRotation(t.rotation(), goal, self.scene().time.deltaTime(), turnSpeed));
  // Uses the heading after the turn, so the body moves where it faces and curves towards dir
  // instead of sliding sideways.
  Vec3 step = t.forward() * distancePerStep;
  if (body) body->MovePosition(body->PendingPosition() + step);
  else t.SetPosition(t.position() + step);
}

std::string GroundEnemyMovement::ValidateSensors() const {
  if (!frontSensor) return "frontSensor is missing";
  if (!leftSensor) return "leftSensor is missing";
  if (!rightSensor) return "rightSensor is missing";
  return {};
}

}  // namespace tl
