// Counts the test program's heap allocations (every operator new), so that a test can show that
// something allocates nothing. Sanitizer builds keep their own allocator, and count nothing.
#pragma once

namespace tl::test {

// False in sanitizer builds: tests that count then skip.
bool HeapCounted();
long long HeapAllocations();

}  // namespace tl::test
