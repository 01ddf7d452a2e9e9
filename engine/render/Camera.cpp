/*
 * Turns a camera's pose and lens into matrices, and maps points between the world, its viewport
 * and the screen's pixels. pixelRect underlies it all: aspect is its ratio, the projection uses
 * that aspect, and the screen mappings in both directions use the same rounded rectangle, so they
 * agree. Results are worked out anew at each call from the present pose and screen size. An
 * enabled camera registers with the scene's RenderWorld if there is one, and Main asks that world
 * first.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace tl {

Camera::PixelRect Camera::pixelRect() const {
  auto [sw, sh] = RenderWorld::ScreenSize(scene());
  float x0 = math::Clamp01(rect.x), y0 = math::Clamp01(rect.y);
  float x1 = math::Clamp01(rect.x + rect.z), y1 = math::Clamp01(rect.y + rect.w);
  PixelRect r;
  r.x = int(std::lround(x0 * float(sw)));
  r.y = int(std::lround(y0 * float(sh)));
  // Width is the difference of two rounded edges, so viewports that share an edge neither overlap
  // nor leave a gap: on 1001 pixels the left half ends at 501, where the right half starts. At
  // least 1, as aspect divides by the height.
  r.width = std::max(1, int(std::lround(x1 * float(sw))) - r.x);
  r.height = std::max(1, int(std::lround(y1 * float(sh))) - r.y);
  return r;
}

float Camera::aspect() const {
  PixelRect r = pixelRect();
  return float(r.width) / float(r.height);
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The inverse of the pose: move the camera to the origin, then undo its rotation, for which a
  // unit quaternion's conjugate is enough.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1.f), -t.position());
}

Mat4 Camera::projectionMatrix() const {
  float a = aspect();
  // An orthographic view has no eye point, so its near plane may lie behind the camera: the
  // minimap looks down on markers that climb above it with their helicopters.
  float n = orthographic ? nearClipPlane : std::max(nearClipPlane, 1e-3f);
  float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(math::Clamp(fieldOfView, 1.f, 179.f)), a, n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1.f);
  Vec4 clip = projectionMatrix() * view;
  float w = std::fabs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  PixelRect r = pixelRect();
  return {float(r.x) + v.x * float(r.width), float(r.y) + v.y * float(r.height), v.z};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  PixelRect r = pixelRect();
  float nx = (screen.x - float(r.x)) / float(r.width) * 2.f - 1.f;
  float ny = (screen.y - float(r.y)) / float(r.height) * 2.f - 1.f;
  Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
  Vec4 a = inv * Vec4(nx, ny, -1.f, 1.f);
  Vec4 b = inv * Vec4(nx, ny, 1.f, 1.f);
  // Unprojected points come back with a w of their own and must be divided by it before they are
  // world positions.
  Vec3 nearP = Vec3(a) / a.w, farP = Vec3(b) / b.w;
  return {nearP, glm::normalize(farP - nearP)};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Ray ray = ScreenPointToRay(Vec2(screen));
  Vec3 fwd = transform().forward();
  if (orthographic) {
    // The ray starts on the near plane; move it to the asked distance along the view axis.
    float along = glm::dot(ray.origin - transform().position(), fwd);
    return ray.origin + fwd * (screen.z - along);
  }
  // screen.z is a depth along the forward axis, not along the ray: with a cosine of 0.5, depth 10
  // needs 20 units of ray.
  float cosine = glm::dot(ray.direction, fwd);
  return transform().position() + ray.direction * (screen.z / std::max(cosine, 1e-6f));
}

Camera* Camera::Main(Scene& scene) {
  if (RenderWorld* w = scene.Get<RenderWorld>()) return w->mainCamera();
  Camera* best = nullptr;
  std::vector<Camera*> all;
  scene.FindAll(all);
  for (Camera* c : all) {
    if (!c->isActiveAndEnabled()) continue;
    if (c->object().CompareTag("MainCamera")) return c;
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

void Camera::OnEnable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Add(*this);
}
void Camera::OnDisable() {
  if (auto* w = scene().Get<RenderWorld>()) w->Remove(*this);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("rect", &Camera::rect);
  t.Field("depth", &Camera::depth);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("orthographic", &Camera::orthographic);
  t.Field("orthographicSize", &Camera::orthographicSize);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Field("redrawInterval", &Camera::redrawInterval);
}

}  // namespace tl
