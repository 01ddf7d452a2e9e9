// The machine gun's trigger volume, which hands it its targets.
#pragma once
#include "scripts/AutoTurretSensor.h"
#include "scripts/MachineGunController.h"

namespace tl {

class MachineGunSensor : public AutoTurretSensor<MachineGunController> {
 public:
  static void Describe(TypeBuilder<MachineGunSensor>& t) { DescribeSensor(t); }
};

}  // namespace tl
