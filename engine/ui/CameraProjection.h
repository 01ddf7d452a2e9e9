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
    // The matrix products written out as glm sums them (to the same bits), so that they are
    // worked out in place: a layout asks this twice for every world canvas it shows. A point's
    // w is 1, and m[3] * 1 is m[3].
    const Mat4& m = worldToCamera;
    const Mat4& p = projection;
    const Vec4 view = (m[0] * world.x + m[1] * world.y) + (m[2] * world.z + m[3]);
    const Vec4 clip = (p[0] * view.x + p[1] * view.y) + (p[2] * view.z + p[3] * view.w);
    float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
    Vec3 v{(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
    return {float(viewport.x) + v.x * float(viewport.width), float(viewport.y) + v.y * float(viewport.height), v.z};
  }
};

}  // namespace tl
