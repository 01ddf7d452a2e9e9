// A scene owns its objects and runs the frame. One frame, in this order:
//   1. services' BeginFrame (input is sampled)
//   2. physics steps from the fixed-step accumulator, at most Time::maxStepsPerFrame; each step:
//      FixedUpdate of every behaviour, then the services' PhysicsStep (simulate, contact reports)
//   3. Start of every component that has not started yet, then Update of every component
//   4. due deferred calls, then due waiting routines
//   5. LateUpdate
//   6. services' Render, then services' Gui and every component's OnGUI
//   7. services' EndFrame, then due delayed destroys, then objects and components destroyed during
//      the frame get OnDisable and OnDestroy and are removed
// Components added during a walk are first called in the next walk; destroyed ones get nothing
// more once destroyed (no walk, call or routine), and references to them read as null from the
// end of that frame. Destroying the scene disables and destroys every component while the
// services still exist. The whole contract is written down in docs/ENGINE.md.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneService.h"
#include "engine/core/SpawnPool.h"
#include "engine/core/Time.h"
#include "engine/core/WalkList.h"

namespace tl {

class Behaviour;

class Scene {
 public:
  explicit Scene(Engine engine = {}, uint64_t seed = 1);
  ~Scene();
  Scene(const Scene&) = delete;

  std::string name;
  int buildIndex = -1;
  Time time;
  // The player's pause: a frame then only draws. No time passes and no physics step, update,
  // deferred call or routine runs, so every timer of the level holds where it was; the services
  // still begin, render, draw the GUI and end each frame, so the picture and the overlay stay.
  bool paused = false;
  Random random;
  Engine& engine() { return engine_; }
  Log& log();  // the engine's log, or the scene's own when there is none

  // --- objects ---
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Copies a whole tree. References inside the copied tree point at the copies; references
  // outside it keep pointing at the originals. Active copies get Awake and OnEnable at once, after
  // being placed at position/rotation (world values).
  SceneObject& Spawn(const SceneObject& original, const Vec3& position, const Quat& rotation,
                     Transform* parent = nullptr);
  SceneObject& Spawn(const SceneObject& original, Transform* parent = nullptr);
  // Makes `count` copies of `original` ahead (tops its pool up to that many), so that as many of
  // its spawns take a prepared copy instead of building one; see engine/core/SpawnPool.h. The
  // copies are invisible until spawned and each is brought up to date with the template when it
  // is. False when the template holds a component that cannot be prepared (it is then always
  // copied afresh). Call it while the level sets up, not in the frames it should keep smooth.
  bool PrepareCopies(const SceneObject& original, int count);
  int PreparedCopies(const SceneObject& original) const { return spawnPool_.Ready(original); }
  // The same, made later a copy at a time: what a scene file asks for as it loads (every
  // component's PlanAhead), made while the loading bar fills or, at the latest, before the scene
  // wakes. The loader calls PlanAhead once the file is built and PreparePlannedCopies as it
  // activates; a background load makes one copy a frame in between.
  void PlanCopies(const SceneObject& original, int count) { spawnPool_.Plan(original, count); }
  void PlanAhead();
  int PlannedCopiesLeft() const { return spawnPool_.PlannedLeft(); }
  void PrepareNextPlannedCopy();
  void PreparePlannedCopies();
  // Drops every copy made ahead and every plan: later spawns copy afresh. For setting a scene
  // that spawns from prepared copies beside one that does not.
  void ForgetPreparedCopies() { spawnPool_.Clear(); }
  // Whether copies of `original` have been prepared at all (some may be taken already).
  bool HasSpawnPool(const SceneObject& original) const { return spawnPool_.Knows(original); }
  struct SpawnCounts {
    long prepared = 0;  // spawns that took a prepared copy
    long missed = 0;    // spawns of a template with a pool that found no copy of its shape
  };
  const SpawnCounts& spawnCounts() const { return spawnCounts_; }
  // Marks obj and its subtree (or one component): skipped from now on, routines stopped, freed at
  // the end of the frame. With a delay, at the end of the first frame at or after it.
  void Destroy(SceneObject& obj, float delay = 0.f);
  void Destroy(Component& c);
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  SceneObject* Find(std::string_view path) const;  // "root/child/grandchild", active or not
  SceneObject* FindWithTag(std::string_view tag) const;  // first active
  void FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const;

  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (auto& o : objects_) {
      if (o->destroying_ || (!includeInactive && !o->activeInHierarchy_)) continue;
      if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  template <class T>
  void FindAll(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& o : objects_)
      if (!o->destroying_ && (includeInactive || o->activeInHierarchy_)) o->GetComponents<T>(out);
  }

  // --- services ---
  template <class T>
  T& AddService(std::unique_ptr<T> s) {
    T& ref = *s;
    services_.push_back({&typeid(T), std::move(s)});
    SortServices();
    return ref;
  }
  template <class T>
  T* Get() const {
    // Services are asked for many times a frame. Their types' records are told apart by address,
    // since comparing two different types' records compares their names as strings; a record of
    // the same type at another address (one per shared library) is still found by the second loop.
    for (auto& s : services_) if (s.type == &typeid(T)) return static_cast<T*>(s.service.get());
    for (auto& s : services_) if (*s.type == typeid(T)) return static_cast<T*>(s.service.get());
    return nullptr;
  }

  // --- the frame ---
  void Frame(float rawDeltaTime);
  // While held, new components are not woken; the loader builds a whole scene this way and then
  // calls WakeAll so that every Awake sees every object.
  void HoldLifecycle() { holdLifecycle_ = true; }
  void WakeAll();
  // Scene-level test hook: called right after each stage of the frame with its name.
  void (*stageProbe)(Scene&, const char* stage) = nullptr;

  // --- deferred calls and routines (used through Behaviour) ---
  struct PendingCall {
    Ref<Behaviour> target;
    const OpInfo* op = nullptr;
    int arg = 0;
    double due = 0;
    float repeat = -1;
    long addedFrame = 0;
    bool cancelled = false;
  };
  void AddCall(Behaviour& b, std::string_view op, float delay, int arg, float repeat);
  void CancelCalls(const Behaviour& b, std::string_view op);  // empty op: all of b's
  bool HasCall(const Behaviour& b, std::string_view op) const;
  const std::vector<PendingCall>& pendingCalls() const { return calls_; }

  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopRoutines(const Component& owner);
  bool IsRoutineRunning(RoutineHandle h) const;
  int RoutineCount() const;
  // The frameCount of the next frame to begin: the current one's + 1 while a frame runs, else the
  // count itself (frameCount already counts the frame that just ended).
  long NextFrameIndex() const { return inFrame_ ? time.frameCount + 1 : time.frameCount; }

  // --- used by SceneObject and Component ---
  void OnComponentAttached(Component& c);
  void OnActiveChanged(SceneObject& obj);
  void OnEnabledChanged(Component& c);

 private:
  struct ServiceSlot {
    const std::type_info* type;
    std::unique_ptr<SceneService> service;
  };
  struct RoutineEntry {
    uint64_t id;
    Component* owner;
    Routine::Handle handle;
    bool dead;
  };
  struct DelayedDestroy {
    Ref<SceneObject> obj;
    double due;
  };
  void SortServices();
  void Wake(Component& c);
  void WakeGroup(const std::vector<Component*>& group);
  void SetDelivered(Component& c, bool on);
  void CompactWalkLists();
  void WalkFixedUpdate();
  void WalkUpdate();
  void WalkLateUpdate();
  void WalkGui();
  void RunCalls();
  void RunRoutines();
  void ResumeRoutine(size_t index);
  void StopEntry(RoutineEntry& e);
  void StopRoutinesOfDestroyed();
  void Sweep();
  void DestroyNow(SceneObject& obj);
  void MarkDestroyed(SceneObject& obj);
  SceneObject& CopyTree(const SceneObject& src, Transform* parent, RemapTable& remap,
                        std::vector<std::pair<Component*, const Component*>>& pairs);
  SceneObject* AdoptPrepared(const SceneObject& original, Transform* parent);
  // The copy of a spawn, references remapped, nothing woken; its components stay listed in
  // copyPairs_ (tree order) for WakeCopies.
  SceneObject& CopyHeld(const SceneObject& original, Transform* parent);
  void WakeCopies();
  void ReserveForPrepared();
  // Lists of components to wake, one per spawn in progress (an Awake may spawn again).
  std::vector<Component*>& BeginWakeList();
  void EndWakeList() { --wakeDepth_; }
  void Probe(const char* stage) { if (stageProbe) stageProbe(*this, stage); }
  void PausedFrame(float rawDeltaTime);

  Engine engine_;
  std::unique_ptr<Log> ownLog_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> walk_;  // every component that gets lifecycle calls, in creation order
  // The enabled components on active objects, one list per walk (only the types that override
  // its hook), and those of them still waiting for Start.
  WalkList fixedUpdates_, updates_, lateUpdates_, guis_, starts_;
  uint64_t nextWalkOrder_ = 1;
  std::vector<ServiceSlot> services_;
  std::vector<PendingCall> calls_;
  std::vector<RoutineEntry> routines_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<uint64_t> running_;  // routines being resumed, innermost last
  uint64_t nextRoutineId_ = 1;
  double accumulator_ = 0;
  bool holdLifecycle_ = false;
  bool needsSweep_ = false;
  bool inFrame_ = false;
  bool tearingDown_ = false;
  SpawnPool spawnPool_;
  SpawnCounts spawnCounts_;
  // Reused by every spawn, so that a spawn of a prepared copy allocates nothing.
  RemapTable remap_;
  SpawnPool::CopyPairs copyPairs_;
  SpawnPool::Tree drawn_;
  std::vector<std::unique_ptr<std::vector<Component*>>> wakeLists_;
  size_t wakeDepth_ = 0;
};

}  // namespace tl
