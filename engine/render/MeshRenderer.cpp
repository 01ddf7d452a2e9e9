/*
 * Gives a primitive mesh its world matrix and keeps its renderer listed in the scene's RenderWorld
 * while enabled; in a scene without a RenderWorld the listing steps do nothing.
 */
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

Mat4 MeshRenderer::localToWorldMatrix() const {
  // The size applies first, then the offset, then the object's pose, so `center` is not stretched
  // by `size`.
  return glm::scale(glm::translate(transform().localToWorldMatrix(), center), size);
}

void MeshRenderer::ReserveForWake() {
  if (roomReserved_.value) return;
  if (auto* w = scene().Get<RenderWorld>()) {
    w->ReserveMesh();
    roomReserved_.value = true;
  }
}

void MeshRenderer::OnEnable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
}
void MeshRenderer::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
}

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh);
  t.Field("center", &MeshRenderer::center);
  t.Field("size", &MeshRenderer::size);
  t.Field("hiddenBelowHeight", &MeshRenderer::hiddenBelowHeight);
  DescribeRenderer(t);
}

}  // namespace tl
