// The trigger volume of a self-aiming gun: it hands the first enemy it finds inside to its gun
// and, while the gun follows it, ignores every other one; when that enemy leaves the volume the
// gun is set free, and in a following physics step the next enemy inside is handed over. There is
// no preference for the nearest.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/Collider.h"

namespace tl {

template <class Controller>
class AutoTurretSensor : public Behaviour {
 public:
  Ref<Controller> controller;
  Ref<Transform> target;  // the enemy this sensor handed over

  // A collider is reported as entering in its first step inside and staying in the others: both
  // are "inside" here.
  void OnTriggerEnter(Collider& other) override { HandOver(other); }
  void OnTriggerStay(Collider& other) override { HandOver(other); }
  void OnTriggerExit(Collider& other) override {
    if (!controller || !other.object().CompareTag("Enemy") || target.Get() != &other.transform()) return;
    controller->hasTarget = false;
    controller->engaged = false;
  }
  std::string ValidateAuthoring() const override {
    if (!controller) return "controller is missing: the sensor has no gun to hand its targets to";
    return {};
  }

 protected:
  template <class T>
  static void DescribeSensor(TypeBuilder<T>& t) {
    t.Field("controller", &AutoTurretSensor::controller).State("target", &AutoTurretSensor::target);
  }

 private:
  void HandOver(Collider& other) {
    if (!controller || controller->hasTarget || !other.object().CompareTag("Enemy")) return;
    controller->shootingTarget = &other.transform();
    controller->engaged = true;
    target = &other.transform();
    controller->hasTarget = true;
  }
};

}  // namespace tl
