/*
 * Casts a ray along the object's forward axis each frame and moves laserHead to the hit, or to the
 * laser's full length on a miss.
 */
#include "scripts/LaserSensor.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

void LaserSensor::Update() {
  Transform* head = laserHead.Get();
  PhysicsWorld* physics = scene().Get<PhysicsWorld>();
  if (!head || !physics) return;
  const Vec3 from = transform().position();
  const Vec3 forward = transform().forward();
  // A hit beyond the laser's own length would draw it longer than a miss does.
  const float reach = std::min(kRayLength, laserLength);
  // With the default length of 500 the ray looks 200 ahead: a hit at 150 puts the head there, a
  // miss puts it at 500.
  if (reach > 0 && physics->Raycast(from, forward, reach, layerMask, hit)) head->SetPosition(hit.point);
  else head->SetPosition(from + forward * laserLength);
}

void LaserSensor::Describe(TypeBuilder<LaserSensor>& t) {
  t.Field("layerMask", &LaserSensor::layerMask);
  t.Field("laserLine", &LaserSensor::laserLine);
  t.Field("laserLength", &LaserSensor::laserLength);
  t.Field("laserHead", &LaserSensor::laserHead);
}

}  // namespace tl
