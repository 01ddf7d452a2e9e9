/*
 * Diffs the touching pairs of one step against those of the last and tells both sides what began,
 * went on or ended. Add gathers this step's pairs after BeginStep; EndStep sorts them, merges them
 * with the remembered list and queues events, which are delivered once the new list is in place.
 * Handlers may therefore call back into Remove while reports are going out. Entries are held by
 * plain pointer, so a collider's pairs must be removed before its entry goes away.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsEntries.h"

namespace tl {
namespace {

// The first id fills the high half, so ids 2 and 7 give 2 * 2^32 + 7 = 8589934599. Callers pass
// the smaller id first, or one pair would have two keys.
uint64_t KeyOf(const ColliderEntry& a, const ColliderEntry& b) { return (uint64_t(a.id) << 32) | b.id; }

enum class Call { Enter, Stay, Exit, Collision };

// Every active, enabled component of the object, as it stands when the report starts: a
// component added by a handler hears from the next report on.
void Notify(SceneObject& obj, Call call, Collider& other, const Collision* collision) {
  const auto& comps = obj.components();
  size_t n = comps.size();
  // Indexing with both bounds keeps the loop valid when a handler adds or removes components; an
  // iterator could dangle.
  for (size_t i = 0; i < n && i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isActiveAndEnabled()) continue;
    switch (call) {
      case Call::Enter: c->OnTriggerEnter(other); break;
      case Call::Stay: c->OnTriggerStay(other); break;
      case Call::Exit: c->OnTriggerExit(other); break;
      case Call::Collision: c->OnCollisionEnter(*collision); break;
    }
  }
}

Vec3 VelocityOf(const ColliderEntry& e) { return e.body ? e.body->preStepVelocity : Vec3(0.f); }

}  // namespace

ContactTracker::ContactTracker() {
  pairs_.reserve(256);
  found_.reserve(256);
  next_.reserve(256);
  exits_.reserve(64);
  enters_.reserve(64);
  stays_.reserve(256);
  ending_.reserve(16);
}

void ContactTracker::Add(ColliderEntry* a, ColliderEntry* b, bool trigger, float distance, const Vec3& point,
                         const Vec3& normalOnB) {
  Vec3 n = normalOnB;
  // Bullet may give the two colliders in either order. Sorting by id makes the key stable between
  // steps, and the normal flips so that it still points from b to a.
  if (b->id < a->id) {
    std::swap(a, b);
    n = -n;
  }
  found_.push_back({KeyOf(*a, *b), a, b, trigger, distance, point, n});
}

void ContactTracker::Queue(std::vector<Event>& to, Kind kind, const Pair& p) {
  // The generations are stored now so that Deliver can tell whether either collider has changed
  // since.
  to.push_back({kind, p, p.a->generation, p.b->generation});
}

void ContactTracker::EndStep() {
  std::sort(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) {
    return x.key != y.key ? x.key < y.key : x.distance < y.distance;
  });
  // One pair per collider pair, the closest point first after the sort.
  found_.erase(std::unique(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
               found_.end());

  next_.clear();
  exits_.clear();
  enters_.clear();
  stays_.clear();
  // A trigger needs real overlap, while a solid pair may begin with a gap of up to kBeginDistance.
  auto begins = [](const Pair& p) { return p.trigger ? p.distance <= 0.f : p.distance <= kBeginDistance; };
  auto ended = [&](const Pair& p) {
    if (p.trigger) Queue(exits_, Kind::Exit, p);
  };
  auto missing = [&](const Pair& p) {
    // A solid pair survives ten missed steps and is dropped on the eleventh. Being found again
    // replaces it with a fresh pair whose count is zero. Triggers get no grace.
    if (!p.trigger && p.missed < kGraceSteps) {
      next_.push_back(p);
      ++next_.back().missed;
    } else {
      ended(p);
    }
  };
  auto started = [&](const Pair& p) {
    if (!begins(p)) return;
    next_.push_back(p);
    Queue(enters_, p.trigger ? Kind::Enter : Kind::Collision, p);
  };
  size_t i = 0, j = 0;
  // Both lists are sorted by key, so one pass pairs them up. With old keys 3, 5 and new keys 5, 8,
  // pair 3 is missing, 5 goes on and 8 starts.
  while (i < pairs_.size() || j < found_.size()) {
    if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
      missing(pairs_[i++]);
    } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
      started(found_[j++]);
    } else {
      const Pair& was = pairs_[i++];
      const Pair& now = found_[j++];
      // A pair that changed between trigger and solid counts as one contact ending and another
      // beginning.
      if (was.trigger != now.trigger) {
        ended(was);
        started(now);
      } else if (!now.trigger || now.distance <= 0.f) {
        next_.push_back(now);
        if (now.trigger) Queue(stays_, Kind::Stay, now);
      } else {
        ended(was);  // a trigger pair whose shapes are near but apart
      }
    }
  }
  // This must come before any delivery: a handler that ends a contact has to edit the new list,
  // not the old one.
  pairs_.swap(next_);

  // Handlers may switch colliders off or make them triggers; Deliver skips what they ended.
  for (size_t k = 0; k < exits_.size(); ++k) Deliver(exits_[k]);
  for (size_t k = 0; k < enters_.size(); ++k) Deliver(enters_[k]);
  for (size_t k = 0; k < stays_.size(); ++k) Deliver(stays_[k]);
}

void ContactTracker::Deliver(const Event& e) {
  auto live = [&] {
    const ColliderEntry& a = *e.pair.a;
    const ColliderEntry& b = *e.pair.b;
    return a.registered && b.registered && a.generation == e.generationA && b.generation == e.generationB;
  };
  // Checked again between the two sends, since the first side's handler may have ended the contact
  // for the second.
  if (!live()) return;
  Send(e.kind, *e.pair.a, *e.pair.b, e.pair, true);
  if (!live()) return;
  Send(e.kind, *e.pair.b, *e.pair.a, e.pair, false);
}

void ContactTracker::Send(Kind kind, ColliderEntry& self, ColliderEntry& other, const Pair& p, bool selfIsA) {
  Collider& me = *self.collider;
  Collider& them = *other.collider;
  Collision collision;
  Call call = Call::Exit;
  switch (kind) {
    case Kind::Enter: call = Call::Enter; break;
    case Kind::Stay: call = Call::Stay; break;
    case Kind::Exit: call = Call::Exit; break;
    case Kind::Collision:
      call = Call::Collision;
      collision.collider = &them;
      collision.object = &them.object();
      collision.body = other.body ? other.body->body : nullptr;
      collision.point = p.point;
      // The stored normal points from b to a, which is already towards this side when it is a.
      collision.normal = selfIsA ? p.normalOnB : -p.normalOnB;
      collision.relativeVelocity = VelocityOf(other) - VelocityOf(self);
      break;
  }
  SceneObject& own = me.object();
  // The body may have been re-attached by a handler; read it when it is needed.
  SceneObject* bodyObject = self.body ? &self.body->body->object() : nullptr;
  Notify(own, call, them, &collision);
  // The body's object is told as well, but only once when the collider sits on that same object.
  if (bodyObject && bodyObject != &own) Notify(*bodyObject, call, them, &collision);
}

void ContactTracker::Remove(ColliderEntry& c, bool report) {
  size_t base = ending_.size();
  for (const Pair& p : pairs_)
    if (p.a == &c || p.b == &c) ending_.push_back(p);
  if (ending_.size() == base) return;
  // The pairs leave the list before anyone is told, so a handler that removes the same collider
  // again finds nothing and no exit is sent twice.
  std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
  size_t end = ending_.size();
  if (report) {
    for (size_t k = base; k < end; ++k) {
      Pair p = ending_[k];  // a nested removal may grow ending_
      if (!p.trigger) continue;
      Send(Kind::Exit, *p.a, *p.b, p, true);
      Send(Kind::Exit, *p.b, *p.a, p, false);
    }
  }
  // Cuts back to this call's own start, leaving the pairs of an outer Remove in place.
  ending_.resize(base);
}

bool ContactTracker::Involves(const ColliderEntry& c) const {
  for (const Pair& p : pairs_)
    if (p.a == &c || p.b == &c) return true;
  return false;
}

void ContactTracker::Clear() {
  pairs_.clear();
  found_.clear();
  next_.clear();
}

}  // namespace tl
