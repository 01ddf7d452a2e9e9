// A thing in the scene: a name, a tag, a layer, an active flag, a transform and its components.
// The scene owns every object; an object owns its components. Children are other objects whose
// transforms have this one as parent.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentKind.h"
#include "engine/core/Transform.h"

namespace tl {

class Scene;

class SceneObject final : public Trackable {
 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  std::string id;  // stable id from the scene file, empty for objects made in code

  Scene& scene() const { return *scene_; }
  Transform& transform() const { return *transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool IsBeingDestroyed() const { return destroying_; }
  // Slash-separated names from the root, as references and the harness write them.
  std::string Path() const;

  template <class T>
  T& AddComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    ref.assign_ = AssignerOf<T>();
    Attach(std::move(c), &TypeOf<T>(), &CloneAs<T>);
    return ref;
  }
  // Adds a component created elsewhere (the loader uses this through the type's addTo).
  Component& Attach(std::unique_ptr<Component> c, const TypeInfo* type, Component::CloneFn clone);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = AsKind<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroying_)
        if (T* t = AsKind<T>(c.get())) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->object().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever the list of components or of children changes, a component is enabled,
  // disabled or marked for destruction, or a child is shown, hidden or marked for destruction:
  // the UI keeps what it found on a node for as long as this stays the same. Each value is
  // handed out once in the whole program, so an object made where a freed one was never
  // passes for it.
  uint64_t partsVersion() const { return partsVersion_; }

 private:
  friend class Component;
  friend class Scene;
  friend class Transform;
  friend class SpawnPool;
  static uint64_t NewPartsVersion() {
    static uint64_t last = 0;
    return ++last;
  }
  void PartsChanged() { partsVersion_ = NewPartsVersion(); }
  static void ParentPartsChanged(const Transform& child) {
    if (Transform* p = child.parent()) p->object().PartsChanged();
  }
  template <class T>
  static std::unique_ptr<Component> CloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) return std::make_unique<T>(static_cast<const T&>(c));
    else return nullptr;
  }
  template <class T>
  static Component::AssignFn AssignerOf() {
    if constexpr (std::is_copy_assignable_v<T>)
      return [](Component& copy, const Component& original) { static_cast<T&>(copy) = static_cast<const T&>(original); };
    else return nullptr;
  }
  void RefreshActive(bool parentActive);

  Scene* scene_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object enters the scene
  bool destroying_ = false;
  uint64_t partsVersion_ = NewPartsVersion();
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* c = GetComponent<T>()) return c;
  for (Transform* ch : transform_->children())
    if (auto* c = ch->object().GetComponentInChildren<T>(includeInactive)) return c;
  return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (Transform* ch : transform_->children()) ch->object().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inactive) const {
  return owner_->GetComponentInChildren<T>(inactive);
}

}  // namespace tl
