// How the ground enemies (infantry, armoured cars, anti-tank crews) make their way to the tank:
// one approach step turns the body towards the target, bent by a steering offset that three
// forward-looking sensors push away from props, and moves the physics body a fixed distance
// along its new heading (a distance per step, not per second). Each of those enemies inherits
// this piece, so its authored fields sit on the enemy's own component.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class PhysicsBody;

class GroundEnemyMovement {
 public:
  float turnSpeed = 0;
  float rayDis1 = 20;
  float rayDis2 = 0;
  float avoidingSpeed = 5;
  float addingAngle1 = 0;
  float addingAngle2 = 0;
  float currentAddingAngle = 0;
  float addingAngle = 0;
  LayerMask propLayer;
  bool avoidingProp = false;
  Ref<Transform> frontSensor, leftSensor, rightSensor;

  // One sensor sweep: a prop seen by the front, left or right sensor (later ones win) sets the
  // goal of the steering offset, which then closes on it; with nothing in view the offset eases
  // back to 0 five times more slowly.
  void AvoidProps(Behaviour& self);
  // One approach step towards theTarget's position.
  void MoveTowardsTarget(Behaviour& self, PhysicsBody* body, Transform& theTarget, float distancePerStep);
  // The approach step after its direction is known: sweep, turn towards dir bent by the offset,
  // move along the new forward axis. Vehicles that keep their own heading pass their forward.
  void MoveAlong(Behaviour& self, PhysicsBody* body, const Vec3& dir, float distancePerStep);
  // The unit direction from `from` to `to`; zero when the two (nearly) meet.
  static Vec3 DirectionTo(const Vec3& from, const Vec3& to);

 protected:
  template <class T>
  static void DescribeMovement(TypeBuilder<T>& t) {
    t.Field("turnSpeed", &GroundEnemyMovement::turnSpeed);
    DescribeAvoidance(t);
  }
  // The sensors' fields and the steering offset, in the order every ground enemy lists them.
  template <class T>
  static void DescribeAvoidance(TypeBuilder<T>& t) {
    t.Field("rayDis1", &GroundEnemyMovement::rayDis1)
        .Field("rayDis2", &GroundEnemyMovement::rayDis2)
        .Field("avoidingSpeed", &GroundEnemyMovement::avoidingSpeed)
        .Field("addingAngle1", &GroundEnemyMovement::addingAngle1)
        .Field("addingAngle2", &GroundEnemyMovement::addingAngle2)
        .State("currentAddingAngle", &GroundEnemyMovement::currentAddingAngle)
        .State("addingAngle", &GroundEnemyMovement::addingAngle)
        .Field("propLayer", &GroundEnemyMovement::propLayer)
        .State("avoidingProp", &GroundEnemyMovement::avoidingProp)
        .Field("frontSensor", &GroundEnemyMovement::frontSensor)
        .Field("leftSensor", &GroundEnemyMovement::leftSensor)
        .Field("rightSensor", &GroundEnemyMovement::rightSensor);
  }
  // The sensors every approach reads; empty when all are set.
  std::string ValidateSensors() const;
};

}  // namespace tl
