// The sun: a directional light that shines along its object's forward axis with a colour and an
// intensity, and casts the scene's shadows. The first enabled one lights the scene.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/TypeBuilder.h"

namespace tl {

class Light : public Component {
 public:
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 1.f;
  bool shadows = true;
  float shadowStrength = 0.8f;   // 0: shadows leave the light as it is; 1: only ambient remains
  float shadowDistance = 80.f;   // how far from the main camera shadows reach

  Vec3 direction() const;  // where the light travels, unit length

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Light>& t);
};

}  // namespace tl
