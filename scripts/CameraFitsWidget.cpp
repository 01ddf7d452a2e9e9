/*
 * Turns the widget's on-screen rectangle, less the inset, into the window fractions that the
 * camera on the same object uses as its viewport.
 */
#include "scripts/CameraFitsWidget.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace tl {

void CameraFitsWidget::Start() { camera_ = GetComponent<Camera>(); }

void CameraFitsWidget::LateUpdate() {
  if (!camera_ || !widget) return;
  const Engine& engine = scene().engine();
  Rect local = widget->rect(), onScreen = widget->worldRect();
  // With a window or widget of no size the last viewport stays, and nothing below divides by zero.
  if (engine.screenWidth <= 0 || engine.screenHeight <= 0 || local.width <= 0 || onScreen.width <= 0) return;
  // An inset of 4 on a widget 200 units wide, shown 300 pixels wide, becomes 6 pixels; the width
  // then loses 12, both edges.
  float pixels = inset * onScreen.width / local.width;
  float w = float(engine.screenWidth), h = float(engine.screenHeight);
  camera_->rect = Vec4((onScreen.x + pixels) / w, (onScreen.y + pixels) / h, (onScreen.width - 2 * pixels) / w,
                       (onScreen.height - 2 * pixels) / h);
}

void CameraFitsWidget::Describe(TypeBuilder<CameraFitsWidget>& t) {
  t.Field("widget", &CameraFitsWidget::widget);
  t.Field("inset", &CameraFitsWidget::inset);
}

}  // namespace tl
