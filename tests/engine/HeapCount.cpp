#include "tests/engine/HeapCount.h"

// The sanitizers bring their own allocation functions; the test program counts only without them,
// with the same counting replacements the benchmarks use.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

namespace tl::test {
bool HeapCounted() { return false; }
long long HeapAllocations() { return 0; }
}  // namespace tl::test

#else

#include "bench/HeapCounter.h"

namespace tl::test {
bool HeapCounted() { return true; }
long long HeapAllocations() { return bench::heapAllocations.load(std::memory_order_relaxed); }
}  // namespace tl::test

#endif
