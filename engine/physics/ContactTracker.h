// Turns the touching collider pairs of each step into contact reports. It keeps the pairs of the
// last step, diffs them against this step's, and calls OnTriggerEnter/Stay/Exit and
// OnCollisionEnter on every active, enabled component of both colliders' objects (and of their
// bodies' objects when those differ). All storage is reused from step to step.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace tl {

struct ColliderEntry;

class ContactTracker {
 public:
  // Solid pairs begin when their shapes are this close, and end only once they have been
  // apart for more than kGraceSteps steps: a crate pushed by a kinematic body is left a little
  // ahead after each step and touches again a few steps later, which is still one contact.
  static constexpr float kBeginDistance = 0.005f;
  static constexpr int kGraceSteps = 10;

  ContactTracker();

  void BeginStep() { found_.clear(); }
  // One touching pair from this step's manifolds: the closest distance, a point and Bullet's
  // normal on b (pointing from b towards a). Both colliders must be registered.
  void Add(ColliderEntry* a, ColliderEntry* b, bool trigger, float distance, const Vec3& point,
           const Vec3& normalOnB);
  // Diffs, remembers and reports. Reports go out exits first, then enters, then stays.
  void EndStep();

  // Ends every contact of `c` now (it is leaving the world or switching between trigger and
  // solid): trigger contacts report OnTriggerExit to both sides if `report`.
  void Remove(ColliderEntry& c, bool report);
  void Clear();
  bool Involves(const ColliderEntry& c) const;
  size_t PairCount() const { return pairs_.size(); }

 private:
  struct Pair {
    uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    float distance = 0.f;
    Vec3 point{0.f};
    Vec3 normalOnB{0.f};
    int missed = 0;  // steps a solid pair has been apart
  };
  enum class Kind { Enter, Stay, Exit, Collision };
  struct Event {
    Kind kind;
    Pair pair;
    uint32_t generationA, generationB;
  };
  void Queue(std::vector<Event>& to, Kind kind, const Pair& p);
  void Deliver(const Event& e);
  void Send(Kind kind, ColliderEntry& self, ColliderEntry& other, const Pair& p, bool selfIsA);

  std::vector<Pair> pairs_;   // touching after the last step, sorted by key
  std::vector<Pair> found_;   // gathered this step
  std::vector<Pair> next_;
  std::vector<Event> exits_, enters_, stays_;
  std::vector<Pair> ending_;  // Remove's pairs; nested removals append after the outer ones
};

}  // namespace tl
