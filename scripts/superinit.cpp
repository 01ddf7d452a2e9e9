/*
 * Sets a target of 60 frames per second and initializes analytics unless the service is absent or
 * already ready.
 */
#include "scripts/superinit.h"

#include "engine/analytics/Analytics.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace tl {

void superinit::Awake() {
  Analytics* analytics = scene().engine().analytics;
  Ref<superinit> self(this);
  // Registered before Initialize, so a ready signal raised during that call still finds its
  // listener.
  if (analytics) analytics->SetReadyListener([self] { if (self) self->OnQuorvaneReady(); });
  scene().time.targetFrameRate = 60;
  if (!analytics || analytics->IsReady()) return;
  scene().log().Info("a");
  analytics->Initialize();
}

}  // namespace tl
