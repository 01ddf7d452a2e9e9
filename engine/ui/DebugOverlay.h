// The F1 debug overlay: an ImGui window with the frame time and the scene's object tree, each
// component showing its registered fields as the scene files write them. Only drawn with GL; it
// builds text every frame it is shown, which is fine for a debugging aid.
#pragma once

namespace tl {

class Scene;

class DebugOverlay {
 public:
  static void Draw(Scene& scene);
};

}  // namespace tl
