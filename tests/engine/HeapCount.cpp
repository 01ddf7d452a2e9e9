#include "tests/engine/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TL_TEST_HEAP_COUNTED 0
#else
#define TL_TEST_HEAP_COUNTED 1
#endif

namespace tl::test {
namespace {
std::atomic<long long> allocations{0};
}  // namespace

bool HeapCounted() { return TL_TEST_HEAP_COUNTED; }
long long HeapAllocations() { return allocations.load(std::memory_order_relaxed); }

#if TL_TEST_HEAP_COUNTED
namespace {
void* Counted(std::size_t n, std::size_t align = 0) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  void* p = align ? std::aligned_alloc(align, (n + align - 1) / align * align) : std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace
#endif

}  // namespace tl::test

#if TL_TEST_HEAP_COUNTED
// The replacements pair malloc with free themselves; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return tl::test::Counted(n); }
void* operator new[](std::size_t n) { return tl::test::Counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return tl::test::Counted(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return tl::test::Counted(n, std::size_t(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#endif
