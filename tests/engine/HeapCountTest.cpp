#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/HeapCount.h"

namespace tl::test {
namespace heap_count_test {

// The tests that show something allocates nothing are only as good as the counter under them.
TEST(HeapCount, CountsEveryAllocationOfTheTestProgram) {
  if (!HeapCounted()) GTEST_SKIP() << "the sanitizers keep their own allocator";
  const long long before = HeapAllocations();
  int* volatile one = new int(7);
  delete one;
  EXPECT_EQ(HeapAllocations() - before, 1);
  std::vector<std::string> grown;
  grown.reserve(3);
  grown.emplace_back(100, 'x');  // a string too long to keep inside itself
  EXPECT_EQ(HeapAllocations() - before, 3);
}

}  // namespace heap_count_test
}  // namespace tl::test
