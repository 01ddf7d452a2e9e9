// Copies of spawn templates made ahead, so that the frame in which an enemy arrives does not build
// its tree (objects, transforms, components, names: hundreds of allocations). A prepared copy is
// held outside the scene: no search, walk, reference or lifecycle hook reaches it, and it never
// wakes. When the scene spawns its template, the copy is brought up to date first, by assignment:
// names, tags, layers, active flags, local poses and every component's values are written from
// the template as it is at that moment (templates may be edited at run time), so that what Spawn
// hands out is exactly what a fresh copy would be. A template whose tree no longer has the
// prepared shape (a component or child added or removed since) gets a fresh copy instead.
//
// Who prepares how many: whoever spawns knows. The level's spawners prepare, when they start,
// as many copies of each template as they will ask for (docs/ENGINE.md, "Spawning copies").
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace tl {

class Component;
class SceneObject;
class Scene;
class Transform;
struct RemapTable;

class SpawnPool {
 public:
  // One prepared copy: its objects in the order a fresh copy creates them (each object, then its
  // children), the root first.
  using Tree = std::vector<std::unique_ptr<SceneObject>>;
  using CopyPairs = std::vector<std::pair<Component*, const Component*>>;

  SpawnPool() = default;
  SpawnPool(const SpawnPool&) = delete;
  ~SpawnPool();

  // Tops the pool of `original` up to `count` copies. False when a component of the tree cannot
  // be prepared (no copy or no assignment for its type): that template is always copied afresh.
  bool Prepare(Scene& scene, const SceneObject& original, int count);
  // Asks for the pool of `original` to be topped up to `count` copies later, one copy at a time
  // (PrepareNextPlanned), so that a loading scene can spread the work over its frames.
  void Plan(const SceneObject& original, int count);
  int PlannedLeft() const;
  // Makes one planned copy. False when none is left, or when the template cannot be prepared
  // (its plan is then dropped, and it is always copied afresh).
  bool PrepareNextPlanned(Scene& scene);
  // A prepared copy of `original` brought up to date, with every template object, transform and
  // component -> its copy added to `remap` and each copied component paired with its original,
  // in the order a fresh copy would list them. False when there is none of the template's shape.
  bool Draw(const SceneObject& original, RemapTable& remap, CopyPairs& pairs, Tree& out);

  // Writes what a copy takes of `original` into `copy`, a component of the same type that never
  // woke: what a prepared copy gets when it is drawn. False when the type cannot be assigned.
  static bool Reassign(Component& copy, const Component& original);

  int Ready(const SceneObject& original) const;
  bool Knows(const SceneObject& original) const { return Find(original) != nullptr; }
  int ReadyTotal() const;
  // Objects and components (transforms left out) of every prepared copy: the room the scene keeps
  // in its lists for them.
  size_t PreparedObjects() const { return preparedObjects_; }
  size_t PreparedComponents() const { return preparedComponents_; }
  void Clear();

 private:
  struct Entry {
    Ref<SceneObject> original;  // reads null once the template is gone
    const SceneObject* key = nullptr;
    std::vector<Tree> ready;
    int planned = 0;  // copies still to make for the plan
  };
  Entry& EntryFor(const SceneObject& original);
  void ForgetGoneTemplates();
  bool MakeCopy(Scene& scene, Entry& entry);
  Entry* Find(const SceneObject& original);
  const Entry* Find(const SceneObject& original) const;
  static bool Build(Scene& scene, const SceneObject& src, Transform* parent, Tree& tree);
  static bool SameShape(const SceneObject& original, const SceneObject& copy);
  static void Refresh(const SceneObject& original, SceneObject& copy, RemapTable& remap, CopyPairs& pairs);
  void Count(const Tree& tree, int sign);

  std::vector<Entry> entries_;
  size_t preparedObjects_ = 0;
  size_t preparedComponents_ = 0;
};

}  // namespace tl
