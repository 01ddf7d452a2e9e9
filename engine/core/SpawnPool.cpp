/*
 * Builds copies of template object trees ahead of time and hands them out later with the
 * template's current values. Prepare makes copies at once, while Plan only notes how many are
 * wanted and PrepareNextPlanned makes them one per call; both go through MakeCopy and Build. Draw
 * takes a copy out, compares its shape with the template and refreshes it in place. The entries
 * are shared by all of these, and Count has to run whenever a ready tree enters or leaves one, or
 * the two totals drift.
 */
#include "engine/core/SpawnPool.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"

namespace tl {
namespace {

// What a copy takes of an original object: everything but its transform and what is being
// destroyed, as Scene's own copy of a tree reads it.
bool Copied(const SceneObject& o, const Component& c) { return &c != &o.transform() && !c.IsBeingDestroyed(); }

}  // namespace

SpawnPool::~SpawnPool() { Clear(); }

void SpawnPool::Clear() {
  entries_.clear();
  preparedObjects_ = preparedComponents_ = 0;
}

// Both tests are needed: a new object may get the address of a template that is gone, and only the
// Ref, which then reads null, tells them apart.
SpawnPool::Entry* SpawnPool::Find(const SceneObject& original) {
  for (Entry& e : entries_)
    if (e.key == &original && e.original.Get() == &original) return &e;
  return nullptr;
}

const SpawnPool::Entry* SpawnPool::Find(const SceneObject& original) const {
  return const_cast<SpawnPool*>(this)->Find(original);
}

int SpawnPool::Ready(const SceneObject& original) const {
  const Entry* e = Find(original);
  return e ? int(e->ready.size()) : 0;
}

int SpawnPool::ReadyTotal() const {
  int n = 0;
  for (const Entry& e : entries_) n += int(e.ready.size());
  return n;
}

void SpawnPool::Count(const Tree& tree, int sign) {
  for (const auto& o : tree) {
    // With sign -1 the cast wraps round and the unsigned sum wraps back: a total of 10 plus
    // size_t(-1) is 9.
    preparedObjects_ += size_t(sign);
    preparedComponents_ += size_t(sign) * (o->components().size() - 1);
  }
}

void SpawnPool::ForgetGoneTemplates() {
  // Templates that went away leave their copies (and their plans) behind them.
  std::erase_if(entries_, [this](Entry& e) {
    if (e.original.Get() == e.key) return false;
    for (const Tree& t : e.ready) Count(t, -1);
    return true;
  });
}

// The reference holds only until entries_ grows or loses an entry, so callers forget gone
// templates before asking for it.
SpawnPool::Entry& SpawnPool::EntryFor(const SceneObject& original) {
  if (Entry* entry = Find(original)) return *entry;
  entries_.push_back({Ref<SceneObject>(const_cast<SceneObject*>(&original)), &original, {}});
  return entries_.back();
}

bool SpawnPool::MakeCopy(Scene& scene, Entry& entry) {
  Tree tree;
  if (!Build(scene, *entry.original, nullptr, tree)) {
    // Dropping the plan keeps PrepareNextPlanned from trying this template on every call. The
    // half-built tree was never counted and is freed on return.
    entry.planned = 0;
    return false;
  }
  for (auto& o : tree)
    for (auto& c : o->components_)
      if (c.get() != o->transform_) c->ReserveForWake();
  // Counted before the move, which leaves the tree empty.
  Count(tree, +1);
  entry.ready.push_back(std::move(tree));
  return true;
}

bool SpawnPool::Prepare(Scene& scene, const SceneObject& original, int count) {
  ForgetGoneTemplates();
  Entry& entry = EntryFor(original);
  // What is made here counts towards a plan for the same template, not on top of it.
  const int target = int(entry.ready.size()) + entry.planned;
  entry.ready.reserve(size_t(std::max({count, target, 0})));
  while (int(entry.ready.size()) < count)
    if (!MakeCopy(scene, entry)) return false;
  // With 1 ready and 3 planned the target is 4; preparing 2 makes one copy and leaves 2 planned.
  // Preparing 6 leaves none.
  entry.planned = std::max(0, target - int(entry.ready.size()));
  return true;
}

void SpawnPool::Plan(const SceneObject& original, int count) {
  ForgetGoneTemplates();
  Entry& entry = EntryFor(original);
  // Repeated plans overlap rather than add up: with 2 ready, a plan for 5 notes 3, and a later one
  // for 4 leaves it at 3.
  entry.planned = std::max(entry.planned, count - int(entry.ready.size()));
  entry.ready.reserve(entry.ready.size() + size_t(entry.planned));
}

int SpawnPool::PlannedLeft() const {
  int n = 0;
  for (const Entry& e : entries_)
    if (e.original.Get() == e.key) n += e.planned;
  return n;
}

bool SpawnPool::PrepareNextPlanned(Scene& scene) {
  for (Entry& e : entries_) {
    if (e.planned <= 0 || e.original.Get() != e.key) continue;
    // False may leave plans of other templates standing; the failed one is at zero by now, so the
    // next call passes over it.
    if (!MakeCopy(scene, e)) return false;
    --e.planned;
    return true;
  }
  return false;
}

bool SpawnPool::Build(Scene& scene, const SceneObject& src, Transform* parent, Tree& tree) {
  // The same tree Scene::CopyTree makes, kept out of the scene: no list, walk or wake sees it.
  tree.push_back(std::make_unique<SceneObject>(scene, src.name));
  // This refers to the object itself, not to its slot in the tree, so it stays valid while the
  // recursion below grows the vector.
  SceneObject& dst = *tree.back();
  Transform& t = *dst.transform_;
  if (parent) {
    // Linked by hand because SetParent would report the change to the scene.
    t.parent_ = parent;
    parent->children_.push_back(&t);
  }
  for (auto& c : src.components_) {
    if (!Copied(src, *c)) continue;
    if (!c->clone_ || !c->assign_) return false;
    std::unique_ptr<Component> copy = c->clone_(*c);
    if (!copy) return false;
    copy->owner_ = &dst;
    copy->type_ = c->type_;
    copy->clone_ = c->clone_;
    copy->assign_ = c->assign_;
    dst.components_.push_back(std::move(copy));
  }
  for (Transform* child : src.transform_->children_)
    if (!child->object().IsBeingDestroyed() && !Build(scene, child->object(), &t, tree)) return false;
  return true;
}

// Compares by position, which works because Build adds components and children in the template's
// order and skips the same ones.
bool SpawnPool::SameShape(const SceneObject& original, const SceneObject& copy) {
  size_t k = 1;  // the copy's transform comes first
  for (auto& c : original.components_) {
    if (!Copied(original, *c)) continue;
    if (k >= copy.components_.size()) return false;
    const Component& prepared = *copy.components_[k++];
    if (prepared.type_ != c->type_ || prepared.clone_ != c->clone_ || !c->assign_) return false;
  }
  // A component left over means the template lost one: a copy holding 3 with k ending at 2 is
  // refused.
  if (k != copy.components_.size()) return false;
  size_t n = 0;
  const auto& children = copy.transform_->children_;
  for (Transform* child : original.transform_->children_) {
    if (child->object().IsBeingDestroyed()) continue;
    if (n >= children.size() || !SameShape(child->object(), children[n++]->object())) return false;
  }
  return n == children.size();
}

bool SpawnPool::Reassign(Component& copy, const Component& original) {
  if (!original.assign_ || copy.type_ != original.type_) return false;
  original.assign_(copy, original);
  return true;
}

// Indexes the copy without bounds checks, so SameShape must have accepted the pair first.
void SpawnPool::Refresh(const SceneObject& original, SceneObject& copy, RemapTable& remap, CopyPairs& pairs) {
  copy.name = original.name;  // fits the room the copy was made with unless the template was renamed
  copy.tag = original.tag;
  copy.layer = original.layer;
  copy.activeSelf_ = original.activeSelf_;
  Transform& t = *copy.transform_;
  t.localPosition_ = original.transform_->localPosition_;
  t.localRotation_ = original.transform_->localRotation_;
  t.localScale_ = original.transform_->localScale_;
  // The pose was written past the setters, so the kept world values have to be dropped here.
  t.ForgetWorld();
  remap.Add(&original, &copy);
  remap.Add(original.transform_, copy.transform_);
  size_t k = 1;
  for (auto& c : original.components_) {
    if (!Copied(original, *c)) continue;
    Component& prepared = *copy.components_[k++];
    // The result can be ignored, as SameShape has already checked the type and the assignment
    // function.
    Reassign(prepared, *c);
    remap.Add(c.get(), &prepared);
    pairs.emplace_back(&prepared, c.get());
  }
  size_t n = 0;
  for (Transform* child : original.transform_->children_)
    if (!child->object().IsBeingDestroyed()) Refresh(child->object(), copy.transform_->children_[n++]->object(), remap, pairs);
}

bool SpawnPool::Draw(const SceneObject& original, RemapTable& remap, CopyPairs& pairs, Tree& out) {
  Entry* entry = Find(original);
  if (!entry || entry->ready.empty()) return false;
  Tree tree = std::move(entry->ready.back());
  entry->ready.pop_back();
  // Taken off the totals before the shape test, so that a refused copy is no longer counted
  // either. A refusal costs one copy per call and leaves remap, pairs and out untouched.
  Count(tree, -1);
  if (!SameShape(original, *tree.front())) return false;  // the template changed its shape: freed here
  Refresh(original, *tree.front(), remap, pairs);
  out = std::move(tree);
  return true;
}

}  // namespace tl
