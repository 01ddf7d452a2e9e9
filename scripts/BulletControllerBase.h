// A pooled bullet in flight, shared by both sides' guns: it flies straight along its forward axis,
// looks a short way ahead by a ray every physics step and, on striking anything in its mask,
// hurts what it struck if that is of the side it fights, shows a hit effect and goes back to the
// pool. The two sides differ only in whom they hurt (DamageStruck).
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"
#include "engine/physics/RaycastHit.h"
#include "scripts/Enabler.h"  // complete for the Describe template below

namespace tl {

class BulletControllerBase : public Behaviour {
 public:
  float bulletspeed = 1;
  float rayDis = 2;
  float damage = 100;  // set by the manager at every shot
  Ref<Enabler> hitEnabler;
  LayerMask layerMask;
  RaycastHit hit;  // the latest strike; read only within the step that made it

  void FixedUpdate() override;
  std::string ValidateAuthoring() const override;

 protected:
  // Hurts the struck object if it carries the tag and health of the side this bullet fights.
  virtual void DamageStruck(SceneObject& struck) = 0;

  template <class T>
  static void DescribeBullet(TypeBuilder<T>& t) {
    t.Field("bulletspeed", &BulletControllerBase::bulletspeed)
        .Field("rayDis", &BulletControllerBase::rayDis)
        .State("damage", &BulletControllerBase::damage)
        .Field("hitEnabler", &BulletControllerBase::hitEnabler)
        .Field("layerMask", &BulletControllerBase::layerMask);
  }
};

}  // namespace tl
