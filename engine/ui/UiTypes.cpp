#include "engine/ui/UiTypes.h"

namespace tl {

void RegisterUiTypes() {}
void AddUi(Scene&) {}

}  // namespace tl
