// The flame thrower's trigger volume, which hands it its targets.
#pragma once
#include "scripts/AutoTurretSensor.h"
#include "scripts/FlameThrower.h"

namespace tl {

class FlameThrowerSensor : public AutoTurretSensor<FlameThrower> {
 public:
  static void Describe(TypeBuilder<FlameThrowerSensor>& t) { DescribeSensor(t); }
};

}  // namespace tl
