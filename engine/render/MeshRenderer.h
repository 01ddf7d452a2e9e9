// Draws one primitive mesh with a material at its object's pose, offset by `center` and sized by
// `size` in the object's own axes (a 1 x 0.5 x 2 box is size [1, 0.5, 2]).
#pragma once
#include "engine/physics/NotCopied.h"
#include "engine/render/MeshData.h"
#include "engine/render/Renderer.h"

namespace tl {

class MeshRenderer : public Renderer {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Box;
  Vec3 center{0.f};
  Vec3 size{1.f};
  // Scenery sunk into the ground: the world height of the ground that hides what lies below it.
  // A sphere that only turns about the vertical is drawn (and casts) only from its top down to
  // the last band of latitude that reaches above that height, and not at all when none does;
  // nothing that shows changes, as what is left out lies under the ground. Another mesh, or a
  // sphere tipped over, is drawn whole. The default, far below anything, hides nothing.
  float hiddenBelowHeight = kNothingHidden;
  static constexpr float kNothingHidden = -1e9f;

  // Object space -> world, with the centre offset and size applied.
  Mat4 localToWorldMatrix() const;

  // Kept by the frame drawer: the pose it drew last and for how many frames in a row it has
  // stayed, which tells the casters that stand still (cached in the sun's map) from the moving.
  struct Motion {
    Mat4 model{0.f};
    uint32_t stillFrames = 0;
  };
  Motion motion;

  void ReserveForWake() override;  // room in the render world's list, kept for it
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<MeshRenderer>& t);

 private:
  friend class RenderWorld;
  NotCopied<bool> roomReserved_;  // its first Add takes the room kept for it
};

}  // namespace tl
