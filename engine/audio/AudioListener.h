// The ears of the scene, usually on the camera: spatial sources are attenuated by their distance
// from it and panned by which side of it they are on. With several, the last one enabled listens.
#pragma once
#include "engine/core/Component.h"

namespace tl {

class AudioListener : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tl
