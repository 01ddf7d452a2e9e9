// The scene's physics settings, authored on any one object: layer names, the pairs of layers that
// never touch, gravity and whether queries see triggers. They configure the world when the
// component wakes; a scene without one keeps the defaults (every layer touches every layer).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldType.h"
#include "engine/math/Math.h"

namespace tl {

template <class T> class TypeBuilder;

// Two layers that do not touch; authored as [a, b] with layers 0-31.
struct LayerPair {
  int a = 0;
  int b = 0;
  bool operator==(const LayerPair&) const = default;
};

template <class M, class> struct FieldTraits;  // engine/core/TypeBuilder.h
template <>
struct FieldTraits<LayerPair, void> {
  static void Describe(FieldType& t);  // authored as [a, b]
};

class PhysicsSettings : public Component {
 public:
  std::vector<std::string> layerNames;  // index = layer; at most 32
  std::vector<LayerPair> ignoredPairs;
  Vec3 gravity{0.f, -9.81f, 0.f};
  bool queriesHitTriggers = true;

  static void Describe(TypeBuilder<PhysicsSettings>& t);
  std::string ValidateAuthoring() const override;
  void Awake() override;
};

}  // namespace tl
