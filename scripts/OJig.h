// Wobbles its object's local position, rotation and scale along sine waves around where they
// started: flags in the wind, whip antennas, a jelly-like bounce on pickups.
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class OJig : public Behaviour {
 public:
  float power = 0.1f;  // multiplies every amount below
  bool jigPosition = true;
  Vec3 positionJigAmount{0, 0, 0};
  float positionFrequency = 10;  // radians per second
  bool jigRotation = true;
  Vec3 rotationJigAmount{0, 0, 0};  // degrees
  float rotationFrequency = 10;
  bool jigScale = true;
  Vec3 scaleJigAmount{0.1f, -0.1f, 0.1f};  // widens while it flattens
  float scaleFrequency = 10;
  float power1 = 0;  // kept for authored scenes; nothing reads it

  void Start() override;
  void Update() override;
  static void Describe(TypeBuilder<OJig>& t);

 private:
  float positionTime = 0, rotationTime = 0, scaleTime = 0;
  Vec3 basePosition{0.f};
  Quat baseRotation{1, 0, 0, 0};
  Vec3 baseScale{1.f};
};

}  // namespace tl
