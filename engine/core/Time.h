// The scene's clock. Frame time reads as the physics step time inside a physics step; a long stall
// is clamped to maximumDeltaTime so that it cannot explode the physics.
#pragma once

namespace tl {

struct Time {
  float fixedDeltaTime = 0.02f;      // physics step time
  float maximumDeltaTime = 1.f / 3;  // clamp for one frame
  int maxStepsPerFrame = 8;          // catch-up cap of the fixed-step accumulator
  float timeScale = 1.f;
  int targetFrameRate = -1;          // -1: as fast as the display allows

  float unscaledDeltaTime = 0.f;
  double time = 0.0;                 // scaled seconds since the scene started, read once per frame
  double unscaledTime = 0.0;
  double fixedTime = 0.0;
  long frameCount = 0;               // frames completed; the first frame runs with 0
  bool inFixedStep = false;

  // Frame times are floats summed into a double, so twenty frames of 0.02f add up to a hair less
  // than 0.4. A wait of 0.4 s must still end on the twentieth frame, hence the slack; it is far
  // shorter than any real frame.
  static constexpr double kDueSlack = 1e-4;

  float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDelta_; }
  float frameDelta() const { return frameDelta_; }
  // True once the clock has reached `due` (a value of `time`), within kDueSlack.
  bool Reached(double due) const { return time + kDueSlack >= due; }

  void BeginFrame(float rawDelta) {
    // A negative or NaN frame time (a clock that stepped back) counts as no time at all.
    unscaledDeltaTime = !(rawDelta > 0) ? 0 : (rawDelta > maximumDeltaTime ? maximumDeltaTime : rawDelta);
    frameDelta_ = unscaledDeltaTime * timeScale;
    time += frameDelta_;
    unscaledTime += unscaledDeltaTime;
  }

 private:
  float frameDelta_ = 0.f;
};

}  // namespace tl
