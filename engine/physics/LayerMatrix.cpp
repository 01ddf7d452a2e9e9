/*
 * Stores the layer table as one 32-bit row per layer. SetCollides writes both halves of a pair,
 * which keeps the table symmetric, so either layer's row gives the same answer.
 */
#include "engine/physics/LayerMatrix.h"

namespace tl {

LayerMatrix::LayerMatrix() { Reset(); }

void LayerMatrix::Reset() {
  rows_.fill(0xffffffffu);
  for (auto& n : names_) n.clear();
  names_[0] = "Default";
}

const std::string& LayerMatrix::Name(int layer) const {
  static const std::string none;  // immutable: names of layers out of range read empty
  return Valid(layer) ? names_[size_t(layer)] : none;
}

void LayerMatrix::SetName(int layer, std::string name) {
  if (Valid(layer)) names_[size_t(layer)] = std::move(name);
}

int LayerMatrix::NameToLayer(std::string_view name) const {
  // Unnamed layers hold empty names, so an empty search would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < kCount; ++i)
    if (names_[size_t(i)] == name) return i;
  return -1;
}

bool LayerMatrix::Collides(int a, int b) const {
  return Valid(a) && Valid(b) && (rows_[size_t(a)] >> b) & 1u;
}

void LayerMatrix::SetCollides(int a, int b, bool collide) {
  if (!Valid(a) || !Valid(b)) return;
  if (collide) {
    rows_[size_t(a)] |= 1u << b;
    rows_[size_t(b)] |= 1u << a;
  } else {
    rows_[size_t(a)] &= ~(1u << b);
    rows_[size_t(b)] &= ~(1u << a);
  }
}

uint32_t LayerMatrix::TouchedBy(uint32_t layers) const {
  uint32_t out = 0;
  for (int i = 0; layers && i < kCount; ++i, layers >>= 1)
    if (layers & 1u) out |= rows_[size_t(i)];
  // With layers 0 and 2 set (binary 101), this is row 0 combined with row 2.
  return out;
}

}  // namespace tl
