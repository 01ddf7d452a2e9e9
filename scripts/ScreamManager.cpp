#include "scripts/ScreamManager.h"

namespace tl {

void ScreamManager::Start() { totalObjects = int(objects.size()); }

void ScreamManager::EnableObject() {
  // The count is the one taken at start; a list that shrank since must not be read past its end.
  if (index < 0 || index >= totalObjects || size_t(index) >= objects.size()) {
    index = 0;
    if (objects.empty() || totalObjects == 0) return;
  }
  if (SceneObject* o = objects[size_t(index)].Get()) o->SetActive(true);
  index = index + 1 > totalObjects - 1 ? 0 : index + 1;
}

void ScreamManager::Describe(TypeBuilder<ScreamManager>& t) {
  t.State("index", &ScreamManager::index);
  t.Field("objects", &ScreamManager::objects);
  t.State("totalObjects", &ScreamManager::totalObjects);
  t.Op("EnableObject", &ScreamManager::EnableObject);
}

}  // namespace tl
