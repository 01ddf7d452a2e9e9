#include "engine/render/RenderTypes.h"

namespace tl {

void RegisterRenderTypes() {}
void AddRendering(Scene&) {}

}  // namespace tl
