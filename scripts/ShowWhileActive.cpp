/*
 * Copies the watched object's state, its parents' included, to the shown one; with nothing to
 * watch, the shown object is hidden.
 */
#include "scripts/ShowWhileActive.h"

namespace tl {

void ShowWhileActive::LateUpdate() {
  if (!shown) return;
  bool on = watched && watched->activeInHierarchy();
  if (shown->activeSelf() != on) shown->SetActive(on);
}

void ShowWhileActive::Describe(TypeBuilder<ShowWhileActive>& t) {
  t.Field("watched", &ShowWhileActive::watched);
  t.Field("shown", &ShowWhileActive::shown);
}

}  // namespace tl
