/*
 * Flips one object per call and colours the image at the same index to match.
 */
#include "scripts/TestCanvas.h"

namespace tl {

void TestCanvas::ObjectState(int n) {
  if (n < 0 || size_t(n) >= objects.size() || size_t(n) >= btnImages.size()) return;
  SceneObject* o = objects[size_t(n)].Get();
  Image* image = btnImages[size_t(n)].Get();
  // An empty object slot leaves its button's colour alone, while a missing image does not stop the
  // toggle.
  if (!o) return;
  const bool nowOn = !o->activeInHierarchy();
  o->SetActive(nowOn);
  if (image) image->color = nowOn ? Color(1, 1, 1, 1) : Color(1, 0, 0, 1);
}

void TestCanvas::Describe(TypeBuilder<TestCanvas>& t) {
  t.Field("objects", &TestCanvas::objects);
  t.Field("btnImages", &TestCanvas::btnImages);
  t.Op("ObjectState", &TestCanvas::ObjectState);
}

}  // namespace tl
