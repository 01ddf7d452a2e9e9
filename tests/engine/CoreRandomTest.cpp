// The scene's seeded generator: a run repeats exactly for a given seed, and every draw stays in
// the range it promises.
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"

namespace tl {
namespace core_random_test {

// Checks that equal seeds give equal sequences and that draws land inside the interval asked for.
// Draws advances the generator it is given and collects the results, so two runs can be compared
// as whole vectors, while the range tests look at single draws in long loops. Fixed seeds make a
// failure repeat.
std::vector<int> Draws(Random& r, int n, int below) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(r.Below(below));
  return out;
}

TEST(CoreRandom, SameSeedGivesTheSameSequence) {
  Random a(42), b(42), other(43);
  auto first = Draws(a, 200, 1000);
  EXPECT_EQ(first, Draws(b, 200, 1000));
  EXPECT_NE(first, Draws(other, 200, 1000));
  // By now a is 200 draws in, so only a full reset of its state can give the first sequence again.
  a.Seed(42);
  EXPECT_EQ(Draws(a, 200, 1000), first) << "re-seeding starts the sequence over";

  Scene s1({}, 7), s2({}, 7);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(s1.random.Value(), s2.random.Value());
}

class CoreRandomBelow : public ::testing::TestWithParam<int> {};

TEST_P(CoreRandomBelow, StaysInRangeAndReachesBothEnds) {
  const int n = GetParam();
  Random r(5);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Below(n);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, n);
    seen.insert(v);
  }
  // In 2000 draws each of up to 10 values is practically sure to turn up; of 1000 or INT_MAX
  // values that cannot be asked.
  if (n <= 10) {
    EXPECT_EQ(int(seen.size()), n) << "every value turns up";
  } else {
    EXPECT_GT(int(seen.size()), 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CoreRandomBelow, ::testing::Values(1, 2, 3, 7, 10, 1000, INT_MAX));

TEST(CoreRandom, EmptyRangesGiveTheirLowEnd) {
  Random r(1);
  EXPECT_EQ(r.Below(0), 0);
  EXPECT_EQ(r.Below(-5), 0);
  EXPECT_EQ(r.Range(4, 4), 4);
  EXPECT_EQ(r.Range(9, 3), 9);
}

TEST(CoreRandom, RangesStayWithinTheirBounds) {
  Random r(11);
  std::set<int> ints;
  for (int i = 0; i < 1000; ++i) {
    int v = r.Range(-3, 2);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 2);
    ints.insert(v);
    float f = r.Range(-2.5f, 7.5f);
    ASSERT_GE(f, -2.5f);
    ASSERT_LE(f, 7.5f);
    float u = r.Value();
    ASSERT_GE(u, 0.f);
    ASSERT_LE(u, 1.f);
  }
  // 2 is missing because the integer range leaves out its upper bound; the float check above
  // accepts its own.
  EXPECT_EQ(ints, (std::set<int>{-3, -2, -1, 0, 1}));
  EXPECT_EQ(r.Range(INT_MIN, INT_MIN + 1), INT_MIN);
}

}  // namespace core_random_test
}  // namespace tl
