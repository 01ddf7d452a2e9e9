// Steers a car-like object that has no physics body: every frame it drives forward towards its
// target, bends away when rays ahead meet an obstacle, and sets itself onto the ground beneath,
// easing its up axis towards the slope. The civilian traffic of the battlefield uses it.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class CarNavigationWithoutRigidbody : public Behaviour {
 public:
  Ref<Transform> target;
  float moveSpeed = 5;                  // units per second
  float turnSpeed = 2;                  // fraction per second, heading and ground alignment alike
  float obstacleAvoidanceDistance = 5;  // reach of the three obstacle rays
  float avoidStrength = 10;             // degrees per second
  LayerMask obstacleLayer;

  void Update() override;
  std::string ValidateAuthoring() const override;
  static void Describe(TypeBuilder<CarNavigationWithoutRigidbody>& t);

 private:
  void NavigateToTarget(float dt);
  void ObstacleAvoidance(float dt);
  void AdjustToTerrain(float dt);
  void AvoidSurface(const Vec3& normal, float dt);
};

}  // namespace tl
