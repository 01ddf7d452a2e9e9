/*
 * Switches two authored lists in a fixed order, skipping empty entries; a second call repeats the
 * same result rather than swapping back.
 */
#include "scripts/CustomizedLists.h"

namespace tl {

void CustomizedLists::Toggle() {
  for (auto& o : objectsToEnable)
    if (o) o->SetActive(true);
  for (auto& o : objectsToDisable)
    if (o) o->SetActive(false);
}

void CustomizedLists::Describe(TypeBuilder<CustomizedLists>& t) {
  t.Field("objectsToEnable", &CustomizedLists::objectsToEnable);
  t.Field("objectsToDisable", &CustomizedLists::objectsToDisable);
  t.Op("Toggle", &CustomizedLists::Toggle);
}

}  // namespace tl
