#include "engine/core/Routine.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "engine/core/Scene.h"

namespace tl {
namespace {

// Free lists of coroutine frames by 64-byte size class: a frame that ended is reused by the next
// routine of that size, so routines started in steady play do not touch the heap.
constexpr std::size_t kClass = 64, kClasses = 64;
struct FramePool {
  std::array<std::vector<void*>, kClasses> free;
  std::array<size_t, kClasses> made{};  // frames of each class ever made: the most a list can hold
  ~FramePool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};
FramePool& Pool() {
  static thread_local FramePool pool;
  return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  std::size_t cls = (size + kClass - 1) / kClass;
  if (cls >= kClasses) return ::operator new(size);
  auto& list = Pool().free[cls];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    return p;
  }
  // The list gets room for this frame's return now, in the call that allocates anyway, so that
  // handing a frame back later never grows it.
  size_t made = ++Pool().made[cls];
  if (list.capacity() < made) list.reserve(std::max(made, 2 * list.capacity()));
  return ::operator new(cls * kClass);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) {
  std::size_t cls = (size + kClass - 1) / kClass;
  if (cls >= kClasses) return ::operator delete(p);
  Pool().free[cls].push_back(p);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& pr = h.promise();
  pr.wait = Routine::promise_type::Wait::NextFrame;
  pr.resumeFrame = pr.scene->NextFrameIndex();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  auto& pr = h.promise();
  pr.wait = Routine::promise_type::Wait::Seconds;
  pr.resumeFrame = pr.scene->NextFrameIndex();
  pr.wakeTime = pr.scene->time.time + double(seconds);
}

bool WaitRoutine::await_suspend(Routine::Handle h) const noexcept {
  auto& pr = h.promise();
  if (!pr.scene->IsRoutineRunning(routine)) return false;  // already over: carry on at once
  pr.wait = Routine::promise_type::Wait::Routine;
  pr.resumeFrame = pr.scene->NextFrameIndex();
  pr.waitFor = routine;
  return true;
}

}  // namespace tl
