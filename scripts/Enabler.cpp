/*
 * Either fills its ring with copies of theObject through a routine started in Awake, or uses the
 * objects already listed. EnableObject then hands them out in turn, moving index round the ring.
 */
#include "scripts/Enabler.h"

#include "engine/core/Scene.h"

namespace tl {

void Enabler::PlanAhead() {
  // The ring's copies are made while the scene loads; filling it then takes them one a frame.
  if (selfCreation && theObject && totalObject > 0) scene().PlanCopies(*theObject, totalObject);
}

void Enabler::Awake() {
  if (selfCreation) {
    objects.reserve(size_t(std::max(totalObject, 0)));
    transform().ReserveChildren(size_t(std::max(totalObject, 0)));
    StartRoutine(CreateObjects());
  } else {
    // A ready-made list sets the count, so that index wraps at its real end.
    totalObject = int(objects.size());
  }
}

Routine Enabler::CreateObjects() {
  co_await WaitSeconds{creationDelay};
  for (int n = 0; n < totalObject; ++n) {
    if (theObject) {
      Transform& t = theObject->transform();
      SceneObject& copy = scene().Spawn(*theObject, t.position(), t.rotation());
      objects.push_back(&copy);
      copy.transform().SetParent(&transform(), true);
    }
    // Spreads the copying over frames, one each; EnableObject may be called in between.
    co_await NextFrame{};
  }
}

void Enabler::EnableObject(Transform& appearPlace) {
  // index stays put here, so the next call tries the same slot again once it may have been filled.
  if (index < 0 || size_t(index) >= objects.size()) return;
  if (SceneObject* obj = objects[size_t(index)].Get()) {
    obj->SetActive(true);
    obj->transform().SetPosition(appearPlace.position() + offset);
  }
  index += 1;
  // With totalObject 3 the slots run 0, 1, 2, 0; an empty reference still uses up its turn.
  if (index > totalObject - 1) index = 0;
}

void Enabler::Describe(TypeBuilder<Enabler>& t) {
  t.Field("objects", &Enabler::objects)
      .State("index", &Enabler::index)
      .Field("totalObject", &Enabler::totalObject)
      .Field("offset", &Enabler::offset)
      .Field("selfCreation", &Enabler::selfCreation)
      .Field("creationDelay", &Enabler::creationDelay)
      .Field("theObject", &Enabler::theObject);
}

}  // namespace tl
