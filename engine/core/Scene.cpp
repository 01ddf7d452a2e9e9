#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"

namespace tl {

Scene::Scene(Engine engine, uint64_t seed) : random(seed), engine_(engine) {
  if (!engine_.log) {
    ownLog_ = std::make_unique<Log>();
    engine_.log = ownLog_.get();
  }
  calls_.reserve(64);
  routines_.reserve(64);
  running_.reserve(16);
  walk_.reserve(256);
}

Scene::~Scene() {
  // Closing the scene is the last deactivation of everything in it: routines stop, deferred calls
  // are dropped, then every enabled component gets OnDisable and every woken one OnDestroy while
  // the services still exist, so that components unregister from them as they always do.
  // As with any Destroy, everything is marked first, so that no report or search reaches a
  // component that is going (a collider's OnDisable reports contact exits to the others).
  tearingDown_ = true;
  holdLifecycle_ = true;  // nothing wakes any more
  spawnPool_.Clear();  // never woken: they go as they came
  for (auto& o : objects_) {
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
  }
  for (size_t i = 0; i < routines_.size(); ++i) StopEntry(routines_[i]);
  size_t n = walk_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = walk_[i]; c->enableDelivered_) SetDelivered(*c, false);
  for (size_t i = 0; i < n; ++i)
    if (Component* c = walk_[i]; c->awoken_) { c->awoken_ = false; c->OnDestroy(); }
  routines_.clear();
  calls_.clear();
  delayedDestroys_.clear();
  walk_.clear();
  for (WalkList* list : {&fixedUpdates_, &updates_, &lateUpdates_, &guis_, &starts_}) list->Clear();
  // Children before parents, newest first, so that nothing is left pointing at a freed parent.
  for (auto& o : objects_) {
    o->transform_->parent_ = nullptr;
    o->transform_->children_.clear();
  }
  while (!objects_.empty()) objects_.pop_back();
  services_.clear();
}

Log& Scene::log() { return *engine_.log; }

// ---------------------------------------------------------------- objects

SceneObject& Scene::CreateObject(std::string n, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(n)));
  SceneObject& obj = *objects_.back();
  if (parent) {
    obj.transform_->parent_ = parent;
    parent->children_.push_back(obj.transform_);
    parent->object().PartsChanged();
  }
  obj.RefreshActive(parent ? parent->object().activeInHierarchy() : true);
  return obj;
}

SceneObject& Scene::CopyTree(const SceneObject& src, Transform* parent, RemapTable& remap,
                             std::vector<std::pair<Component*, const Component*>>& pairs) {
  SceneObject& dst = CreateObject(src.name, parent);
  dst.tag = src.tag;
  dst.layer = src.layer;
  dst.activeSelf_ = src.activeSelf_;
  dst.RefreshActive(parent ? parent->object().activeInHierarchy() : true);
  Transform& t = *dst.transform_;
  t.localPosition_ = src.transform_->localPosition_;
  t.localRotation_ = src.transform_->localRotation_;
  t.localScale_ = src.transform_->localScale_;
  t.ForgetWorld();
  remap.Add(&src, &dst);
  remap.Add(src.transform_, dst.transform_);
  for (auto& c : src.components_) {
    if (c.get() == src.transform_ || c->destroying_) continue;
    std::unique_ptr<Component> copy = c->clone_ ? c->clone_(*c) : nullptr;
    if (!copy) {
      log().Error("Spawn: component " + c->type_->name + " of " + src.Path() + " cannot be copied");
      continue;
    }
    Component& added = dst.Attach(std::move(copy), c->type_, c->clone_);
    remap.Add(c.get(), &added);
    pairs.emplace_back(&added, c.get());
  }
  for (Transform* child : src.transform_->children_)
    if (!child->object().destroying_) CopyTree(child->object(), &t, remap, pairs);
  return dst;
}

bool Scene::PrepareCopies(const SceneObject& original, int count) {
  size_t before = spawnPool_.PreparedObjects();
  bool ok = spawnPool_.Prepare(*this, original, count);
  if (spawnPool_.PreparedObjects() != before) ReserveForPrepared();  // a pool already full changes no room
  return ok;
}

void Scene::PlanAhead() {
  // By index: a component's plan may look the scene up, never add to it.
  for (size_t i = 0; i < objects_.size(); ++i) {
    SceneObject& o = *objects_[i];
    if (o.destroying_) continue;
    for (size_t k = 0; k < o.components_.size(); ++k)
      if (Component& c = *o.components_[k]; !c.destroying_) c.PlanAhead();
  }
}

void Scene::PrepareNextPlannedCopy() {
  if (spawnPool_.PlannedLeft() == 0) return;
  spawnPool_.PrepareNextPlanned(*this);  // a template that cannot be prepared drops its plan
  // The scene's lists make room once, for all of them, when the last copy is made.
  if (spawnPool_.PlannedLeft() == 0) ReserveForPrepared();
}

void Scene::PreparePlannedCopies() {
  while (spawnPool_.PlannedLeft() > 0) PrepareNextPlannedCopy();
}

void Scene::ReserveForPrepared() {
  // Room in the scene's own lists for every prepared copy at once, so that taking them in later
  // frames never grows a list.
  size_t objects = objects_.size() + spawnPool_.PreparedObjects();
  size_t components = walk_.size() + spawnPool_.PreparedComponents();
  objects_.reserve(objects);
  walk_.reserve(components);
  for (WalkList* list : {&fixedUpdates_, &updates_, &lateUpdates_, &guis_, &starts_}) list->Reserve(list->size() + spawnPool_.PreparedComponents());
  remap_.pairs.reserve(2 * objects + components);
  copyPairs_.reserve(components);
  BeginWakeList().reserve(spawnPool_.PreparedComponents());  // the outermost spawn's
  EndWakeList();
}

SceneObject* Scene::AdoptPrepared(const SceneObject& original, Transform* parent) {
  if (!spawnPool_.Draw(original, remap_, copyPairs_, drawn_)) return nullptr;
  // Into the scene in the order a fresh copy enters it: each object with its components, then
  // its children.
  SceneObject& root = *drawn_.front();
  for (auto& o : drawn_) {
    SceneObject& obj = *o;
    objects_.push_back(std::move(o));
    for (auto& c : obj.components_) OnComponentAttached(*c);
  }
  drawn_.clear();
  if (parent) {
    root.transform_->parent_ = parent;
    parent->children_.push_back(root.transform_);
    parent->object().PartsChanged();
  }
  root.RefreshActive(parent ? parent->object().activeInHierarchy() : true);
  return &root;
}

std::vector<Component*>& Scene::BeginWakeList() {
  if (wakeDepth_ == wakeLists_.size()) wakeLists_.push_back(std::make_unique<std::vector<Component*>>());
  std::vector<Component*>& list = *wakeLists_[wakeDepth_++];
  list.clear();
  return list;
}

SceneObject& Scene::CopyHeld(const SceneObject& original, Transform* parent) {
  remap_.Clear();
  copyPairs_.clear();
  SceneObject* root = AdoptPrepared(original, parent);
  if (root) ++spawnCounts_.prepared;
  else {
    if (spawnPool_.Knows(original)) ++spawnCounts_.missed;
    root = &CopyTree(original, parent, remap_, copyPairs_);
  }
  remap_.Sort();
  for (auto& [copy, _] : copyPairs_)
    for (auto& f : copy->type_->fields)
      if (f.type->hasRefs) RemapValue(*f.type, f.address(copy), remap_);
  return *root;
}

void Scene::WakeCopies() {
  std::vector<Component*>& copies = BeginWakeList();
  for (auto& [copy, _] : copyPairs_) copies.push_back(copy);
  WakeGroup(copies);  // an Awake may spawn again: the scratch lists of this spawn are free by now
  EndWakeList();
}

SceneObject& Scene::Spawn(const SceneObject& original, Transform* parent) {
  bool wasHolding = holdLifecycle_;
  holdLifecycle_ = true;
  SceneObject& root = CopyHeld(original, parent);
  holdLifecycle_ = wasHolding;
  if (!holdLifecycle_) WakeCopies();
  return root;
}

SceneObject& Scene::Spawn(const SceneObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent) {
  // Place the copy before anything of it wakes, so that Awake and OnEnable see the final pose.
  bool wasHolding = holdLifecycle_;
  holdLifecycle_ = true;
  SceneObject& root = CopyHeld(original, parent);
  root.transform_->SetPosition(position);
  root.transform_->SetRotation(rotation);
  holdLifecycle_ = wasHolding;
  if (!holdLifecycle_) WakeCopies();
  return root;
}

void Scene::WakeGroup(const std::vector<Component*>& group) {
  // Awake of the whole group first, then OnEnable, so that each sees the others woken.
  for (Component* c : group)
    if (c->owner_->activeInHierarchy_ && !c->awoken_ && !c->destroying_) { c->awoken_ = true; c->Awake(); }
  for (Component* c : group)
    if (c->isActiveAndEnabled() && !c->enableDelivered_) SetDelivered(*c, true);
}

void Scene::MarkDestroyed(SceneObject& obj) {
  // Always walks the whole subtree: a child parented under obj after it was marked goes with it.
  if (!obj.destroying_) {
    obj.destroying_ = true;
    for (auto& c : obj.components_) c->destroying_ = true;
    obj.PartsChanged();
    SceneObject::ParentPartsChanged(*obj.transform_);
    needsSweep_ = true;
  }
  for (Transform* child : obj.transform_->children_) MarkDestroyed(child->object());
}

void Scene::StopRoutinesOfDestroyed() {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (!routines_[i].dead && routines_[i].owner->destroying_) StopEntry(routines_[i]);
}

void Scene::Destroy(SceneObject& obj, float delay) {
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<SceneObject>(&obj), time.time + delay});
    return;
  }
  // Components still get their OnDisable/OnDestroy at the end of the frame; until then the
  // object is skipped by every walk and search.
  if (obj.destroying_) return;
  MarkDestroyed(obj);
  StopRoutinesOfDestroyed();  // a destroyed component's routines never resume again
}

void Scene::Destroy(Component& c) {
  if (&c == c.owner_->transform_) return Destroy(*c.owner_);
  if (c.destroying_) return;
  c.destroying_ = true;
  c.owner_->PartsChanged();
  needsSweep_ = true;
  StopRoutines(c);
}

SceneObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->transform_->parent_ || o->destroying_ || o->name != head) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform_->Find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
  return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<SceneObject*>& out) const {
  for (auto& o : objects_)
    if (!o->destroying_ && o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
}

// ---------------------------------------------------------------- lifecycle

void Scene::OnComponentAttached(Component& c) {
  if (&c == c.owner_->transform_) return;
  c.inWalkList_ = true;
  c.walkOrder_ = nextWalkOrder_++;
  walk_.push_back(&c);
  if (!holdLifecycle_ && c.owner_->activeInHierarchy_) Wake(c);
}

void Scene::Wake(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  if (c.isActiveAndEnabled() && !c.enableDelivered_) SetDelivered(c, true);
}

void Scene::SetDelivered(Component& c, bool on) {
  c.enableDelivered_ = on;
  // Joining the walks before OnEnable, as a walk of every component would see it from then on.
  unsigned hooks = c.type_ ? c.type_->hooks : kEveryHook;
  std::pair<WalkList*, unsigned> lists[] = {
      {&fixedUpdates_, kFixedUpdateHook}, {&updates_, kUpdateHook}, {&lateUpdates_, kLateUpdateHook}, {&guis_, kGuiHook}};
  for (auto [list, hook] : lists)
    if (hooks & hook) on ? list->Add(&c, c.walkOrder_) : list->MarkStale();
  if (!c.started_) on ? starts_.Add(&c, c.walkOrder_) : starts_.MarkStale();
  if (on) c.OnEnable();
  else c.OnDisable();
}

namespace {

// Enabled, on an active object, not being destroyed: Component::isActiveAndEnabled, inline.
bool Live(const Component& c, const SceneObject& owner) {
  return c.enabled() && !c.IsBeingDestroyed() && owner.activeInHierarchy() && !owner.IsBeingDestroyed();
}

}  // namespace

void Scene::CompactWalkLists() {
  auto gone = [](Component* c) { return !c->enableDelivered_ || c->destroying_; };
  for (WalkList* list : {&fixedUpdates_, &updates_, &lateUpdates_, &guis_}) list->Compact(gone);
  starts_.Compact([](Component* c) { return c->started_ || !c->enableDelivered_ || c->destroying_; });
}

void Scene::WakeAll() {
  holdLifecycle_ = false;
  for (auto& o : objects_)
    if (!o->transform_->parent_) o->RefreshActive(true);
  size_t n = walk_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = walk_[i];
    if (c->owner_->activeInHierarchy_ && !c->awoken_ && !c->destroying_) { c->awoken_ = true; c->Awake(); }
  }
  for (size_t i = 0; i < n; ++i) {
    Component* c = walk_[i];
    if (c->isActiveAndEnabled() && !c->enableDelivered_) SetDelivered(*c, true);
  }
}

void Scene::OnActiveChanged(SceneObject& obj) {
  if (holdLifecycle_) return;
  // Parents before children, as the object tree reads.
  bool active = obj.activeInHierarchy_;
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if (c == obj.transform_ || c->destroying_) continue;
    if (active) Wake(*c);
    else {
      if (c->enableDelivered_) SetDelivered(*c, false);
      StopRoutines(*c);
    }
  }
  for (size_t i = 0; i < obj.transform_->children_.size(); ++i)
    OnActiveChanged(obj.transform_->children_[i]->object());
}

void Scene::OnEnabledChanged(Component& c) {
  if (holdLifecycle_ || !c.inWalkList_) return;
  if (c.enabled_) {
    if (c.owner_->activeInHierarchy_) Wake(c);
  } else if (c.enableDelivered_) {
    SetDelivered(c, false);
  }
}

// ---------------------------------------------------------------- the frame

void Scene::SortServices() {
  std::stable_sort(services_.begin(), services_.end(),
                   [](const ServiceSlot& a, const ServiceSlot& b) { return a.service->Order() < b.service->Order(); });
}

void Scene::Frame(float rawDeltaTime) {
  inFrame_ = true;
  if (paused) {
    PausedFrame(rawDeltaTime);
    inFrame_ = false;
    return;
  }
  time.BeginFrame(rawDeltaTime);
  for (auto& s : services_) s.service->BeginFrame(*this);
  Probe("input");

  accumulator_ += time.frameDelta();
  int steps = 0;
  const double fixed = time.fixedDeltaTime;
  while (accumulator_ + 1e-7 >= fixed && steps < time.maxStepsPerFrame) {
    time.inFixedStep = true;
    WalkFixedUpdate();
    for (auto& s : services_) s.service->PhysicsStep(*this, time.fixedDeltaTime);
    time.fixedTime += fixed;
    time.inFixedStep = false;
    accumulator_ -= fixed;
    ++steps;
    Probe("physics");
  }
  if (steps == time.maxStepsPerFrame && accumulator_ > fixed) accumulator_ = 0;  // give up catching up

  WalkUpdate();
  Probe("update");
  RunCalls();
  Probe("calls");
  RunRoutines();
  Probe("routines");
  WalkLateUpdate();
  Probe("late");
  for (auto& s : services_) s.service->Render(*this);
  Probe("render");
  for (auto& s : services_) s.service->Gui(*this);
  WalkGui();
  Probe("gui");
  for (auto& s : services_) s.service->EndFrame(*this);

  if (!delayedDestroys_.empty()) {
    for (auto& d : delayedDestroys_)
      if (d.obj && time.Reached(d.due)) { Destroy(*d.obj); d.obj.Reset(); }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.obj; });
  }
  Sweep();
  ++time.frameCount;
  inFrame_ = false;
}

void Scene::PausedFrame(float rawDeltaTime) {
  // The clock keeps its unscaled frame time (the input script and the overlay read it) but the
  // scaled time stands still.
  float scale = time.timeScale;
  double before = time.time;
  time.timeScale = 0.f;
  time.BeginFrame(rawDeltaTime);
  time.timeScale = scale;
  time.time = before;
  for (auto& s : services_) s.service->BeginFrame(*this);
  for (auto& s : services_) s.service->Render(*this);
  for (auto& s : services_) s.service->Gui(*this);
  WalkGui();
  for (auto& s : services_) s.service->EndFrame(*this);
  Sweep();
}

// Each walk visits the components of its list that were in the scene when it began (those added
// during it wait for the next walk) and that are still live and started when their turn comes.
void Scene::WalkFixedUpdate() {
  CompactWalkLists();
  fixedUpdates_.Walk(nextWalkOrder_, [](Component* c) {
    if (c->started_ && Live(*c, *c->owner_)) c->FixedUpdate();
  });
}

void Scene::WalkUpdate() {
  CompactWalkLists();
  uint64_t limit = nextWalkOrder_;  // what starts now also updates in this frame, nothing newer
  starts_.Walk(limit, [](Component* c) {
    if (!c->started_ && Live(*c, *c->owner_)) {
      c->started_ = true;
      c->Start();
    }
  });
  starts_.MarkStale();
  CompactWalkLists();
  updates_.Walk(limit, [](Component* c) {
    if (c->started_ && Live(*c, *c->owner_)) c->Update();
  });
}

void Scene::WalkLateUpdate() {
  CompactWalkLists();
  lateUpdates_.Walk(nextWalkOrder_, [](Component* c) {
    if (c->started_ && Live(*c, *c->owner_)) c->LateUpdate();
  });
}

void Scene::WalkGui() {
  CompactWalkLists();
  guis_.Walk(nextWalkOrder_, [](Component* c) {
    if (c->started_ && Live(*c, *c->owner_)) c->OnGUI();
  });
}

// ---------------------------------------------------------------- deferred calls

void Scene::AddCall(Behaviour& b, std::string_view op, float delay, int arg, float repeat) {
  const OpInfo* info = b.Type().Op(op);
  if (!info) {
    log().Error("Invoke: " + b.Type().name + " has no operation \"" + std::string(op) + "\"");
    return;
  }
  calls_.push_back({Ref<Behaviour>(&b), info, arg, time.time + std::max(0.f, delay), repeat, time.frameCount, false});
}

void Scene::CancelCalls(const Behaviour& b, std::string_view op) {
  for (auto& c : calls_)
    if (c.target.Get() == &b && (op.empty() || c.op->name == op)) c.cancelled = true;
}

bool Scene::HasCall(const Behaviour& b, std::string_view op) const {
  for (auto& c : calls_)
    if (!c.cancelled && c.target.Get() == &b && (op.empty() || c.op->name == op)) return true;
  return false;
}

void Scene::RunCalls() {
  size_t n = calls_.size();  // calls added while running wait for the next pass
  for (size_t i = 0; i < n; ++i) {
    PendingCall& pc = calls_[i];
    if (pc.cancelled) continue;
    Behaviour* target = pc.target.Get();
    if (!target || target->destroying_) { pc.cancelled = true; continue; }
    if (!time.Reached(pc.due)) continue;
    const OpInfo* op = pc.op;
    int arg = pc.arg;
    if (pc.repeat > 0) pc.due += pc.repeat;
    else pc.cancelled = true;
    op->call(*target, arg);  // may add calls: pc is not used after this
  }
  std::erase_if(calls_, [](const PendingCall& c) { return c.cancelled; });
}

// ---------------------------------------------------------------- routines

RoutineHandle Scene::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.owner_->activeInHierarchy_ || owner.destroying_ || tearingDown_) {
    h.destroy();  // an inactive, destroyed or closing object runs no routines
    return {};
  }
  h.promise().scene = this;
  uint64_t id = nextRoutineId_++;
  routines_.push_back({id, &owner, h, false});
  ResumeRoutine(routines_.size() - 1);
  return {id};
}

void Scene::ResumeRoutine(size_t index) {
  Routine::Handle h = routines_[index].handle;
  h.promise().wait = Routine::promise_type::Wait::None;
  running_.push_back(routines_[index].id);
  h.resume();
  running_.pop_back();
  RoutineEntry& e = routines_[index];  // the vector may have grown during resume
  if (h.promise().error) {
    try { std::rethrow_exception(h.promise().error); }
    catch (const std::exception& ex) { log().Error(std::string("routine failed: ") + ex.what()); }
    catch (...) { log().Error("routine failed"); }
    h.promise().error = nullptr;
    e.dead = true;
  }
  if (h.done() || e.dead) {
    e.dead = true;
    e.handle = {};
    h.destroy();  // may run destructors that touch routines_: e is not used after this
  }
}

void Scene::StopEntry(RoutineEntry& e) {
  if (e.dead) return;
  e.dead = true;
  // A routine that is running right now (it stopped itself, or its owner from inside it) is
  // destroyed by ResumeRoutine once it suspends; any other is destroyed at once.
  for (uint64_t r : running_)
    if (r == e.id) return;
  Routine::Handle h = e.handle;
  e.handle = {};
  if (h) h.destroy();  // may run destructors that touch routines_: e is not used after this
}

void Scene::StopRoutine(RoutineHandle rh) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].id == rh.id) return StopEntry(routines_[i]);
}

void Scene::StopRoutines(const Component& owner) {
  for (size_t i = 0; i < routines_.size(); ++i)
    if (routines_[i].owner == &owner) StopEntry(routines_[i]);
}

bool Scene::IsRoutineRunning(RoutineHandle rh) const {
  for (auto& e : routines_)
    if (e.id == rh.id) return !e.dead;
  return false;
}

int Scene::RoutineCount() const {
  int n = 0;
  for (auto& e : routines_) n += e.dead ? 0 : 1;
  return n;
}

void Scene::RunRoutines() {
  using Wait = Routine::promise_type::Wait;
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (e.dead || !e.handle) continue;
    auto& pr = e.handle.promise();
    if (time.frameCount < pr.resumeFrame) continue;
    bool due = pr.wait == Wait::NextFrame || (pr.wait == Wait::Seconds && time.Reached(pr.wakeTime)) ||
               (pr.wait == Wait::Routine && !IsRoutineRunning(pr.waitFor));
    if (due) ResumeRoutine(i);
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.handle; });
}

// ---------------------------------------------------------------- removal

void Scene::Sweep() {
  if (!needsSweep_) return;
  // Callbacks may destroy more; repeat until nothing new is marked.
  for (int guard = 0; needsSweep_ && guard < 16; ++guard) {
    needsSweep_ = false;
    for (size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i]->destroying_) MarkDestroyed(*objects_[i]);  // children parented since
    StopRoutinesOfDestroyed();
    size_t n = walk_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = walk_[i];
      if (!c->destroying_) continue;
      if (c->enableDelivered_) SetDelivered(*c, false);
      if (c->awoken_) { c->awoken_ = false; c->OnDestroy(); }
    }
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.handle; });
  for (WalkList* list : {&fixedUpdates_, &updates_, &lateUpdates_, &guis_, &starts_}) list->MarkStale();
  CompactWalkLists();  // before the destroyed components are freed
  std::erase_if(walk_, [](Component* c) { return c->destroying_; });

  for (auto& o : objects_) {
    if (o->destroying_) {
      Transform* t = o->transform_;
      if (t->parent_ && !t->parent_->object().destroying_) {
        auto& sib = t->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
        t->parent_->object().PartsChanged();
      }
      t->parent_ = nullptr;
      t->children_.clear();
    } else {
      auto& comps = o->components_;
      if (std::erase_if(comps, [](const std::unique_ptr<Component>& c) { return c->destroying_; })) o->PartsChanged();
    }
  }
  std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroying_; });
}

}  // namespace tl
