/*
 * Gives a graphic the RectTransform it lacks as it wakes, and hit-tests against that widget's
 * screen rectangle unless a subclass overrides this.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace tl {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (!rectTransform()) object().AddComponent<RectTransform>();
}

bool Graphic::ContainsScreenPoint(Vec2 p) const {
  RectTransform* rt = rectTransform();
  return rt && rt->worldRect().Contains(p);
}

}  // namespace tl
