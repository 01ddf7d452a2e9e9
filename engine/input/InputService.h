// Starts each frame's input, before anything else of the scene runs: plays the input source (a
// script) up to the frame's play time, then makes the events since the last frame current.
#pragma once
#include "engine/core/SceneService.h"

namespace tl {

class Input;

class InputService : public SceneService {
 public:
  void BeginFrame(Scene& scene) override;
  int Order() const override { return -100; }
};

}  // namespace tl
