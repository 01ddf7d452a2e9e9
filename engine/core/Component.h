// The base of everything attached to a scene object. The scene calls the lifecycle hooks below at
// fixed moments of the frame (see docs/ENGINE.md for when and in what order); an inactive object's
// components get none.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace tl {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;

class Component : public Trackable {
 public:
  Component() = default;
  Component(const Component& o) : Trackable(o), enabled_(o.enabled_) {}
  ~Component() override = default;

  SceneObject& object() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  const TypeInfo& Type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;
  bool IsBeingDestroyed() const { return destroying_; }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInParent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

  // Checks authored data once a scene file is loaded; a non-empty message rejects the file.
  virtual std::string ValidateAuthoring() const { return {}; }

  // Called once on each component of a copy made ahead of its spawn (engine/core/SpawnPool.h),
  // which does not wake before it is spawned: the room that Awake and OnEnable will fill may be
  // made here, so that the spawn allocates nothing. Nothing that anyone can see may change.
  virtual void ReserveForWake() {}

  // Called once on every component of a scene file just loaded, active or not, after every field
  // is read and before anything wakes: a component that will spawn copies of a template asks for
  // them here (Scene::PlanCopies), so that they are made while the scene loads (in the background
  // behind a loading bar, or before its first frame) rather than in the frames of play. It may
  // read the scene and the engine's services, and make room for what its own Awake will fill;
  // nothing that anyone can see may change.
  virtual void PlanAhead() {}

  // Lifecycle, in the order the scene calls it.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Contact reports from the physics step.
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerStay(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnCollisionEnter(const Collision& collision) {}

 protected:
  // What a copy takes from its original, written into a copy that already exists: the scene's
  // prepared copies (SpawnPool) are brought up to date this way when they are drawn. Like the copy
  // constructor it takes the enabled flag only; the object, the lifecycle and the life token stay.
  Component& operator=(const Component& o) {
    enabled_ = o.enabled_;
    return *this;
  }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class SpawnPool;
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  // Null for a type that cannot be assigned: its prepared copies are never used.
  using AssignFn = void (*)(Component& copy, const Component& original);
  SceneObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  CloneFn clone_ = nullptr;
  AssignFn assign_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable was called and OnDisable is owed
  bool destroying_ = false;
  bool inWalkList_ = false;
  uint64_t walkOrder_ = 0;  // when it was added to the scene: the walks keep this order
};

}  // namespace tl
