// Counts a benchmark program's heap allocations, so a benchmark can report what one steady-state
// frame or step allocates (the target is none). Include it in exactly one source file of a
// program: it replaces the global allocation functions (malloc and free underneath) and offers
// counting allocators for libraries, such as Bullet, that allocate with malloc of their own.
#pragma once
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace tl::bench {

inline std::atomic<long long> heapAllocations{0};     // every operator new
inline std::atomic<long long> libraryAllocations{0};  // every call of the allocators below
// Set while hunting a stray allocation: every operator new then writes its caller's stack to
// stderr (raw addresses; `addr2line -C -f -e <program>` names them).
// TL_TRACE_ALLOCATIONS=1 in the environment turns it on for the frames a benchmark counts.
inline std::atomic<bool> traceAllocations{false};
inline bool TraceRequested() { return std::getenv("TL_TRACE_ALLOCATIONS") != nullptr; }

inline void TraceAllocation() {
  void* frames[64];
  int n = backtrace(frames, 64);  // malloc underneath at most, never operator new
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  static const char kEnd[] = "--\n";
  (void)!write(STDERR_FILENO, kEnd, sizeof kEnd - 1);
}

inline void* CountedMalloc(std::size_t n) {
  libraryAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
inline void* CountedAlignedMalloc(std::size_t n, int alignment) {
  libraryAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t a = std::size_t(alignment);
  return std::aligned_alloc(a, (n + a - 1) / a * a);
}
inline void CountedFree(void* p) { std::free(p); }

// Ends the stacks of one frame in the trace with a line of its own.
inline void TraceMark(const char* what) {
  (void)!write(STDERR_FILENO, "== ", 3);
  (void)!write(STDERR_FILENO, what, __builtin_strlen(what));
  (void)!write(STDERR_FILENO, "\n--\n", 4);
}

inline void* NewCounted(std::size_t n, std::size_t align = 0) {
  heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (traceAllocations.load(std::memory_order_relaxed)) TraceAllocation();
  void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace tl::bench

// The replacements pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return tl::bench::NewCounted(n); }
void* operator new[](std::size_t n) { return tl::bench::NewCounted(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  tl::bench::heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  tl::bench::heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return tl::bench::NewCounted(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return tl::bench::NewCounted(n, std::size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
