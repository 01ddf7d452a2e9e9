#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/ui/CameraProjection.h"
#include "engine/ui/CanvasContent.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace tl {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.State("userScale", &Canvas::userScale);
  t.Field("scaleFactor", &Canvas::scaleFactor);
  t.Field("worldSpace", &Canvas::worldSpace);
}

float Canvas::ScaleFor(int w, int h) const {
  // A user scale of 0, below or not a number would collapse or flip the canvas: such a value is
  // taken as the authored size.
  float user = userScale > 0 && std::isfinite(userScale) ? userScale : 1.f;
  return AuthoredScaleFor(w, h) * user;
}

float Canvas::AuthoredScaleFor(int w, int h) const {
  if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
    float m = math::Clamp01(matchWidthOrHeight);
    float logW = std::log2(float(w) / referenceResolution.x), logH = std::log2(float(h) / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * m);
  }
  return scaleFactor > 0 ? scaleFactor : 1.f;
}

Rect Canvas::ApplyScreen(int w, int h) {
  float s = ScaleFor(w, h);
  Transform& t = transform();
  Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.f);
  Vec3 local{parentScale.x != 0 ? s / parentScale.x : s, parentScale.y != 0 ? s / parentScale.y : s, t.localScale().z};
  if (t.localScale() != local) t.SetLocalScale(local);
  Vec3 centre{w * 0.5f, h * 0.5f, t.position().z};
  if (glm::length(t.position() - centre) > 1e-4f) t.SetPosition(centre);
  Rect r{-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
  // The whole matrix: under a parent the canvas may be carried along (turned, even) without its
  // own transform changing.
  const Mat4 matrix = t.localToWorldMatrix();
  bool unchanged = screenStamp_ != 0 && t.version() == appliedVersion_ && s == appliedScale_ && r == appliedRect_ &&
                   matrix == appliedMatrix_;
  if (!unchanged) screenStamp_ = RectTransform::NewStamp();
  appliedRect_ = r;
  appliedScale_ = s;
  appliedVersion_ = t.version();
  appliedMatrix_ = matrix;
  if (auto* rt = GetComponent<RectTransform>()) rt->SetAsCanvasRoot(r, screenStamp_);
  return r;
}

bool Canvas::ScreenApplied(int w, int h) const {
  const Transform& t = transform();
  if (screenStamp_ == 0 || t.version() != appliedVersion_ || t.localToWorldMatrix() != appliedMatrix_) return false;
  float s = ScaleFor(w, h);
  return s == appliedScale_ && appliedRect_ == Rect{-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
}

bool Canvas::UnderAnotherCanvas() const {
  int level = 0;
  for (const Transform* t = transform().parent(); t; t = t->parent(), ++level) {
    const SceneObject& above = t->object();
    bool holds;
    if (level < kAboveKept && above_[level].object == &above && above_[level].partsVersion == above.partsVersion()) {
      holds = above_[level].holdsCanvas;
    } else {
      holds = above.GetComponent<Canvas>() != nullptr;
      if (level < kAboveKept) above_[level] = {&above, above.partsVersion(), holds};
    }
    if (holds) return true;
  }
  return false;
}

bool Canvas::ApplyWorld(const CameraProjection& camera, Placement& out) {
  RectTransform* rt = GetComponent<RectTransform>();
  out.rect = rt ? rt->SetAsWorldCanvasRoot() : Rect{};
  const Transform& t = transform();
  Vec3 p = t.position();
  Vec3 onScreen = camera.ToScreen(p);
  if (!(onScreen.z >= std::max(camera.nearClipPlane, 1e-3f))) return false;
  // One world unit along the camera's up, at the same depth: the pixels a world unit covers
  // there, for a perspective camera and an orthographic one alike.
  Vec3 above = camera.ToScreen(p + camera.up);
  float pixelsPerUnit = glm::length(Vec2(above) - Vec2(onScreen));
  // The scale as the transform works it out (the parent's times its own) without making the
  // transform work out the rest of its world pose, which nothing here needs: the parent's is
  // known already, since the position above came through it.
  Vec3 s = t.parent() ? t.parent()->lossyScale() * t.localScale() : t.localScale();
  out.pivot = Vec2(onScreen);
  out.scale = Vec2(std::fabs(s.x), std::fabs(s.y)) * pixelsPerUnit;
  out.distance = onScreen.z;
  return true;
}

namespace {

// What a walk over the canvas's nodes would record at most, were every node shown.
size_t NodesUnder(const Transform& t) {
  size_t n = 1;
  for (const Transform* child : t.children()) n += NodesUnder(*child);
  return n;
}

}  // namespace

void Canvas::MakeRoomForContent() {
  if (content_.value) return;
  const size_t nodes = NodesUnder(transform());
  content_.value = std::make_unique<CanvasContent>();
  // Twice the canvas as it is, for the widgets the game puts on it in play (the HUD's kill marks
  // join it as a level starts); each node draws an image or a mask's two steps, and a text.
  content_.value->Reserve(nodes * 2, nodes * 4);
}

void Canvas::PlanAhead() { MakeRoomForContent(); }

void Canvas::ReserveForWake() {
  MakeRoomForContent();
  if (auto* ui = scene().Get<UiSystem>()) ui->ReserveCanvasRoom();
}

void Canvas::Awake() { MakeRoomForContent(); }

void Canvas::OnEnable() {
  if (auto* ui = scene().Get<UiSystem>()) ui->Register(*this);
}

void Canvas::OnDisable() {
  if (auto* ui = scene().Get<UiSystem>()) ui->Unregister(*this);
}

}  // namespace tl
