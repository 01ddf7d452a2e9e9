// Position, rotation and scale of a scene object, relative to its parent, and the object tree.
// World values are computed from the chain of parents when first asked for after a change of
// this transform or of one above it, and kept until the next such change.
#pragma once
#include <cstring>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace tl {

class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {}
  Transform& operator=(const Transform&) = delete;  // it holds the object tree

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) {
    const bool same = SameBits(p, localPosition_);
    localPosition_ = p;
    Moved(same);
  }
  void SetLocalRotation(const Quat& q) {
    const Quat n = glm::normalize(q);
    const bool same = SameBits(n, localRotation_);
    localRotation_ = n;
    Changed(same);
  }
  void SetLocalScale(const Vec3& s) {
    const bool same = SameBits(s, localScale_);
    localScale_ = s;
    Changed(same);
  }
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q) { SetPosition(p); SetRotation(q); }

  Vec3 forward() const { return rotation() * math::Forward; }
  Vec3 right() const { return rotation() * math::Right; }
  Vec3 up() const { return rotation() * math::Up; }

  Mat4 localToWorldMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& localDir) const { return rotation() * localDir; }
  Vec3 InverseTransformDirection(const Vec3& worldDir) const { return glm::inverse(rotation()) * worldDir; }

  // Turns so that forward points at the target, with up as close to worldUp as possible.
  void LookAt(const Vec3& target, const Vec3& worldUp = math::Up);
  void LookAt(const Transform& target, const Vec3& worldUp = math::Up) { LookAt(target.position(), worldUp); }
  enum class Space { Self, World };
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void Translate(const Vec3& delta, Space space = Space::Self);

  Transform* parent() const { return parent_; }
  // Re-parents; with keepWorld the world pose stays where it is, otherwise the local pose does.
  void SetParent(Transform* newParent, bool keepWorld = true);
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const { return children_[size_t(i)]; }
  const std::vector<Transform*>& children() const { return children_; }
  // Room for `more` children beyond those it has, for a ring that is parented here a copy a frame.
  void ReserveChildren(size_t more) { children_.reserve(children_.size() + more); }
  Transform* Find(std::string_view path) const;  // "child/grandchild"
  bool IsChildOf(const Transform& other) const;
  Transform* root();
  int GetSiblingIndex() const;

  // Grows every time this transform's local pose changes; the physics sync reads it.
  unsigned version() const { return version_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class SpawnPool;
  // Every write counts as a change for those who watch the version, even one of the value the
  // transform already had. The kept world values of such a write are still right, to the bit,
  // since they would be worked out again from the same figures; a move leaves every world
  // rotation and scale as it was.
  template <class T>
  static bool SameBits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }
  void Changed(bool sameValue) {
    ++version_;
    if (!sameValue && (worldKnown_ || turnAndScaleKnown_)) ForgetWorld();
  }
  void Moved(bool sameValue) {
    ++version_;
    if (!sameValue && worldKnown_) ForgetPlace();
  }
  // Drops the kept world values of this transform and everything under it. A transform whose
  // values are not kept has none kept below it either, since a child's come from its parent's.
  void ForgetWorld();
  // The same for the world matrix and position alone.
  void ForgetPlace();
  // The world matrix and position, and apart from them the world rotation and scale: the physics
  // sync asks a moved limb for its scale and rotation only, which need no matrix.
  void WorkOutWorld() const;
  void WorkOutTurnAndScale() const;
  // The way back from world space to this transform's space, kept beside the world matrix: the
  // top three rows of its inverse, which are all a point placed back reads.
  void WorkOutPlaceBack() const;
  Vec3 PlaceBack(const Vec3& world) const;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  unsigned version_ = 0;
  mutable bool worldKnown_ = false;         // worldMatrix_ and worldPosition_
  mutable bool turnAndScaleKnown_ = false;  // worldRotation_ and worldScale_
  mutable bool placeBackKnown_ = false;     // placeBack_ and placeBackFlat_, only while worldKnown_ is
  mutable Mat4 worldMatrix_{1.f};
  mutable Vec3 worldPosition_{0.f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1.f};
  mutable Vec3 placeBack_[4]{};
  mutable bool placeBackFlat_ = false;  // the world matrix squashes some axis flat: no inverse
};

}  // namespace tl
