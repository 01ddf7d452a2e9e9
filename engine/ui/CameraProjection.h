// Where a camera puts world points on the screen, worked out once for a whole layout of world
// canvases instead of once per point: the same sums as Camera::WorldToScreenPoint, with the
// camera's matrices and viewport taken when it is made.
#pragma once
#include <cmath>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"

namespace tl {

struct CameraProjection {
  Mat4 worldToCamera{1.f};
  Mat4 projection{1.f};
  Camera::PixelRect viewport;
  Vec3 up{0.f, 1.f, 0.f};
  float nearClipPlane = 0.f;

  explicit CameraProjection(const Camera& camera)
      : worldToCamera(camera.worldToCameraMatrix()),
        projection(camera.projectionMatrix()),
        viewport(camera.pixelRect()),
        up(camera.transform().up()),
        nearClipPlane(camera.nearClipPlane) {}

  // Pixels (x, y) and the distance in front of the camera (z), as WorldToScreenPoint.
  Vec3 ToScreen(const Vec3& world) const {
    Vec4 view = worldToCamera * Vec4(world, 1.f);
    Vec4 clip = projection * view;
    float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    Vec3 v{(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
    return {float(viewport.x) + v.x * float(viewport.width), float(viewport.y) + v.y * float(viewport.height), v.z};
  }
};

}  // namespace tl
