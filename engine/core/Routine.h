// Waiting routines: C++20 coroutines owned by a behaviour. A routine runs at once up to its first
// wait, then resumes in the scene's routine pass of a later frame:
//   co_await NextFrame{};          the next frame (also when started between frames)
//   co_await WaitSeconds{2.f};     the first frame at least 2 scaled seconds later
//   co_await handle;               until another routine has ended (at once if it has)
// A routine stops, never to resume, when its behaviour is destroyed, when its object is
// deactivated, when the scene closes, or on request; its frame is destroyed then (or as soon as it
// suspends, if it stopped itself). Disabling the behaviour does not stop it.
// Coroutine frames come from a recycling pool, so starting one in steady play allocates nothing.
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace tl {

class Scene;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    enum class Wait { None, NextFrame, Seconds, Routine };
    Scene* scene = nullptr;
    Wait wait = Wait::None;
    long resumeFrame = 0;
    double wakeTime = 0;
    RoutineHandle waitFor;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = o.h_; o.h_ = {}; }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() { Reset(); }
  Handle Release() { Handle h = h_; h_ = {}; return h; }

 private:
  void Reset() { if (h_) h_.destroy(); h_ = {}; }
  Handle h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct WaitRoutine {
  RoutineHandle routine;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};
inline WaitRoutine operator co_await(RoutineHandle h) { return WaitRoutine{h}; }

}  // namespace tl
