// The frame-time display: a smoothed frame time and frame rate in the top-left corner, sized to
// the screen's height.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class MobileUtileScript : public Behaviour {
 public:
  static constexpr Color kTextColor{0, 0, 0.5f, 1};

  // "{0:0.0} ms ({1:0.} fps)": the frame time to a tenth of a millisecond, the rate to a whole
  // frame. Writes into `out` (at least 48 bytes); nothing is allocated.
  static void FormatFrameTime(float deltaTime, char* out, int size);

  void Update() override;
  void OnGUI() override;
  static void Describe(TypeBuilder<MobileUtileScript>& t);

  float smoothedFrameTime() const { return deltaTime; }

 private:
  float deltaTime = 0;  // smoothed, in seconds
};

}  // namespace tl
