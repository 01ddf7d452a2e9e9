/*
 * Passes transform and scene lookups on to the owner, and tells it and its scene when the enabled
 * flag flips.
 */
#include "engine/core/Component.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace tl {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Set first, because OnEnabledChanged reads it to choose between waking and disabling.
  enabled_ = on;
  if (owner_) {
    owner_->PartsChanged();
    owner_->scene().OnEnabledChanged(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroying_ && owner_ && owner_->activeInHierarchy() && !owner_->IsBeingDestroyed();
}

}  // namespace tl
