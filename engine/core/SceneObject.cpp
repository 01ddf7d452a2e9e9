/*
 * Builds an object around its Transform, takes in further components and carries active-flag
 * changes down the tree. SetActive and Attach update the object's own state before they notify the
 * scene.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"

namespace tl {

SceneObject::SceneObject(Scene& scene, std::string n) : name(std::move(n)), scene_(&scene) {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->owner_ = this;
  t->type_ = &TypeOf<Transform>();
  // Bypasses Attach, so the scene gets no OnComponentAttached for the Transform; being first in
  // the list, it is destroyed last.
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  while (!components_.empty()) components_.pop_back();  // newest first
}

void SceneObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  Transform* p = transform_->parent();
  // Under an inactive parent, SetActive(true) sets activeSelf_ but activeInHierarchy_ stays false.
  RefreshActive(p ? p->object().activeInHierarchy() : true);
  scene_->OnActiveChanged(*this);
}

void SceneObject::RefreshActive(bool parentActive) {
  const bool active = parentActive && activeSelf_;
  // Must compare before the assignment below, or a flip would go unnoticed.
  if (active != activeInHierarchy_) ParentPartsChanged(*transform_);
  activeInHierarchy_ = active;
  for (Transform* c : transform_->children()) c->object().RefreshActive(activeInHierarchy_);
}

std::string SceneObject::Path() const {
  std::string p = name;
  // Built leaf to root: "c", "b/c", "a/b/c".
  for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->object().name + "/" + p;
  return p;
}

Component& SceneObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, Component::CloneFn clone) {
  Component& ref = *c;
  ref.owner_ = this;
  ref.type_ = type;
  ref.clone_ = clone;
  components_.push_back(std::move(c));
  PartsChanged();
  scene_->OnComponentAttached(ref);
  return ref;
}

}  // namespace tl
