// A main-gun shell in flight: it looks ahead by a ray each physics step and, on a strike, shows an
// explosion from the near or far pool. The shell deals no damage itself; the explosion's blast does.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Enabler;
class AudioSource;

class TankShell : public Behaviour {
 public:
  float bulletspeed = 1;
  float rayDis = 10;
  Ref<Transform> player;
  Ref<SceneObject> rocketModel;
  Ref<Enabler> nearExplosions;
  Ref<Enabler> farExplosions;
  LayerMask layerMask;
  bool hitted = false;
  bool itHasSFX = false;
  Ref<AudioSource> audioSource;

  void OnEnable() override { hitted = false; }
  void FixedUpdate() override;
  void DisableIt();
  static void Describe(TypeBuilder<TankShell>& t);
};

}  // namespace tl
