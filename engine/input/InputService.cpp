/*
 * Sets the screen size, feeds the input source and logs its errors, all before NewFrame, so that
 * what the source feeds already counts for this frame; without an Input it does nothing.
 */
#include "engine/input/InputService.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"

namespace tl {

void InputService::BeginFrame(Scene& scene) {
  Input* input = scene.engine().input;
  if (!input) return;
  input->SetScreenSize(scene.engine().screenWidth, scene.engine().screenHeight);
  input->FeedSource(scene.time.unscaledDeltaTime);
  if (InputSource* source = input->source()) {
    std::string error;
    while (source->TakeError(error)) scene.log().Error(error);
  }
  input->NewFrame();
}

}  // namespace tl
