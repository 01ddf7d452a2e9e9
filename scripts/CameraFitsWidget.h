// Keeps a camera's viewport on a widget's rectangle: the minimap camera draws inside the minimap's
// frame at every window size, however the canvas scales the frame.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Camera;
class RectTransform;

class CameraFitsWidget : public Behaviour {
 public:
  Ref<RectTransform> widget;
  float inset = 0;  // in the widget's own units: the viewport stays this far inside its edges

  void Start() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<CameraFitsWidget>& t);

 private:
  Ref<Camera> camera_;
};

}  // namespace tl
