// The 32 physics layers: their names and which pairs of layers touch. An object's layer is
// SceneObject::layer; contacts, trigger reports and the world's own pairing all read this table.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tl {

class LayerMatrix {
 public:
  static constexpr int kCount = 32;
  LayerMatrix();

  const std::string& Name(int layer) const;
  void SetName(int layer, std::string name);
  int NameToLayer(std::string_view name) const;  // -1 when no layer has that name

  bool Collides(int a, int b) const;
  void SetCollides(int a, int b, bool collide);
  void Reset();  // every layer touches every layer, names cleared but "Default"
  // The layers that touch at least one layer of `layers` (a bit set).
  uint32_t TouchedBy(uint32_t layers) const;
  uint32_t Row(int layer) const { return Valid(layer) ? rows_[size_t(layer)] : 0u; }
  static bool Valid(int layer) { return layer >= 0 && layer < kCount; }

 private:
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> rows_;  // bit j of row i: layers i and j touch
};

}  // namespace tl
