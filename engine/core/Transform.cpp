#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace tl {

void Transform::ForgetWorld() {
  if (!worldKnown_ && !turnAndScaleKnown_) return;
  worldKnown_ = turnAndScaleKnown_ = placeBackKnown_ = false;
  for (Transform* c : children_)
    if (c->worldKnown_ || c->turnAndScaleKnown_) c->ForgetWorld();  // most children were forgotten already
}

void Transform::ForgetPlace() {
  worldKnown_ = placeBackKnown_ = false;
  for (Transform* c : children_)
    if (c->worldKnown_) c->ForgetPlace();
}

namespace {

// A matrix applied to a point, summed as glm's matrix-vector product sums it: the figure the
// world position has always had.
Vec3 PlacePoint(const Mat4& m, const Vec3& p) { return Vec3((m[0] * p.x + m[1] * p.y) + (m[2] * p.z + m[3])); }

}  // namespace

// Every world matrix here is affine (its bottom row 0 0 0 1), so the local matrix is written out
// directly and the parent's applied as a 3x4 product. The sums run in the order of glm's full 4x4
// products, translate * rotate * scale and then parent * local, whose dropped terms are all exact
// zeros: the figures come out the same to the last bit.
void Transform::WorkOutWorld() const {
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const Vec3 axisX = r[0] * localScale_.x, axisY = r[1] * localScale_.y, axisZ = r[2] * localScale_.z;
  const Vec3& p = localPosition_;
  if (parent_) {
    if (!parent_->worldKnown_) parent_->WorkOutWorld();
    const Mat4& m = parent_->worldMatrix_;
    worldMatrix_[0] = m[0] * axisX.x + m[1] * axisX.y + m[2] * axisX.z;
    worldMatrix_[1] = m[0] * axisY.x + m[1] * axisY.y + m[2] * axisY.z;
    worldMatrix_[2] = m[0] * axisZ.x + m[1] * axisZ.y + m[2] * axisZ.z;
    worldMatrix_[3] = m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3];
    worldMatrix_[0].w = worldMatrix_[1].w = worldMatrix_[2].w = 0.f;
    worldMatrix_[3].w = 1.f;
    worldPosition_ = PlacePoint(m, p);
  } else {
    worldMatrix_[0] = Vec4(axisX, 0.f);
    worldMatrix_[1] = Vec4(axisY, 0.f);
    worldMatrix_[2] = Vec4(axisZ, 0.f);
    worldMatrix_[3] = Vec4(p, 1.f);
    worldPosition_ = p;
  }
  worldKnown_ = true;
  placeBackKnown_ = false;  // the way back belongs to the matrix it was worked out from
}

// glm::inverse's sums for the top three rows of each column, term by term in its order, zero
// terms included, so every figure comes out to the same bits as the full inverse's; the bottom
// row it leaves out is never read when a point is placed back.
void Transform::WorkOutPlaceBack() const {
  if (!worldKnown_) WorkOutWorld();
  const Mat4& m = worldMatrix_;
  placeBackFlat_ = !(std::fabs(glm::determinant(glm::mat3(m))) > 1e-12f);
  const float c00 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
  const float c02 = m[1][2] * m[3][3] - m[3][2] * m[1][3];
  const float c04 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  const float c06 = m[1][1] * m[3][3] - m[3][1] * m[1][3];
  const float c08 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
  const float c10 = m[1][1] * m[3][2] - m[3][1] * m[1][2];
  const float c12 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  const float c14 = m[1][0] * m[3][3] - m[3][0] * m[1][3];
  const float c16 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
  const float c18 = m[1][0] * m[3][2] - m[3][0] * m[1][2];
  const float c20 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  const float c22 = m[1][0] * m[3][1] - m[3][0] * m[1][1];
  const Vec3 fac0(c00, c00, c02), fac1(c04, c04, c06), fac2(c08, c08, c10);
  const Vec3 fac3(c12, c12, c14), fac4(c16, c16, c18), fac5(c20, c20, c22);
  const Vec3 vec0(m[1][0], m[0][0], m[0][0]), vec1(m[1][1], m[0][1], m[0][1]);
  const Vec3 vec2(m[1][2], m[0][2], m[0][2]), vec3(m[1][3], m[0][3], m[0][3]);
  const Vec3 signA(1, -1, 1), signB(-1, 1, -1);
  const Vec3 inv0 = (vec1 * fac0 - vec2 * fac1 + vec3 * fac2) * signA;
  const Vec3 inv1 = (vec0 * fac0 - vec2 * fac3 + vec3 * fac4) * signB;
  const Vec3 inv2 = (vec0 * fac1 - vec1 * fac3 + vec3 * fac5) * signA;
  const Vec3 inv3 = (vec0 * fac2 - vec1 * fac4 + vec2 * fac5) * signB;
  const Vec4 dot0 = m[0] * Vec4(inv0.x, inv1.x, inv2.x, inv3.x);
  const float oneOverDeterminant = 1.f / ((dot0.x + dot0.y) + (dot0.z + dot0.w));
  placeBack_[0] = inv0 * oneOverDeterminant;
  placeBack_[1] = inv1 * oneOverDeterminant;
  placeBack_[2] = inv2 * oneOverDeterminant;
  placeBack_[3] = inv3 * oneOverDeterminant;
  placeBackKnown_ = true;
}

// As glm's matrix-vector product sums a point with w = 1.
Vec3 Transform::PlaceBack(const Vec3& p) const {
  return (placeBack_[0] * p.x + placeBack_[1] * p.y) + (placeBack_[2] * p.z + placeBack_[3] * 1.f);
}

void Transform::WorkOutTurnAndScale() const {
  if (parent_) {
    if (!parent_->turnAndScaleKnown_) parent_->WorkOutTurnAndScale();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  turnAndScaleKnown_ = true;
}

Vec3 Transform::position() const {
  // Through the parent's matrix, so that the position agrees with TransformPoint and the renderer
  // even under a non-uniformly scaled, rotated chain of parents. A position asked for after a
  // change of this transform alone needs only the parent's matrix, not this one's.
  if (!parent_) return localPosition_;
  if (worldKnown_) return worldPosition_;
  if (!parent_->worldKnown_) parent_->WorkOutWorld();
  return PlacePoint(parent_->worldMatrix_, localPosition_);
}

Quat Transform::rotation() const {
  if (!parent_) return localRotation_;
  if (!turnAndScaleKnown_) WorkOutTurnAndScale();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return localScale_;
  if (!turnAndScaleKnown_) WorkOutTurnAndScale();
  return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
  if (!parent_) return SetLocalPosition(p);
  if (!parent_->placeBackKnown_) parent_->WorkOutPlaceBack();
  if (!parent_->placeBackFlat_) return SetLocalPosition(parent_->PlaceBack(p));
  // A parent squashed flat along some axis: place what can be placed, zero along that axis.
  Vec3 s = parent_->lossyScale();
  Vec3 local = glm::inverse(parent_->rotation()) * (p - parent_->position());
  SetLocalPosition({s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0});
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Mat4 Transform::localToWorldMatrix() const {
  if (!worldKnown_) WorkOutWorld();
  return worldMatrix_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  if (!placeBackKnown_) WorkOutPlaceBack();
  return PlaceBack(p);
}

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(math::LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vec3& e, Space space) {
  Quat r = math::Euler(e);
  if (space == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  Quat r = math::AngleAxis(degrees, axis);
  if (space == Space::Self) SetLocalRotation(localRotation_ * r);
  else SetRotation(r * rotation());
}

void Transform::Translate(const Vec3& d, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_ || newParent == this) return;
  if (newParent && newParent->IsChildOf(*this)) return;  // would make a loop
  Vec3 p = position();
  Quat r = rotation();
  Vec3 s = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_->object().PartsChanged();
  }
  parent_ = newParent;
  if (parent_) {
    parent_->children_.push_back(this);
    parent_->object().PartsChanged();
  }
  ForgetWorld();
  if (keepWorld) {
    SetPosition(p);
    SetRotation(r);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.f);
    SetLocalScale({ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z});
  }
  ++version_;
  SceneObject& obj = object();
  obj.RefreshActive(parent_ ? parent_->object().activeInHierarchy() : true);
  obj.scene().OnActiveChanged(obj);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->object().name == head && !c->object().IsBeingDestroyed()) { next = c; break; }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

}  // namespace tl
