// The scalar and vector helpers behaviours step their values with every frame.
#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace tl {
namespace math_scalar_test {

struct MoveCase {
  float current, target, maxDelta, expected;
};

class MathMoveTowards : public ::testing::TestWithParam<MoveCase> {};

// The vector form is checked with the same numbers by laying them along a unit direction, so
// distances in space equal the scalar differences. For {0, 10, 3} the point goes from the origin
// towards dir * 10 and must stop at dir * 3.
TEST_P(MathMoveTowards, StepsByAtMostMaxDeltaAndNeverOvershoots) {
  const MoveCase& c = GetParam();
  EXPECT_FLOAT_EQ(math::MoveTowards(c.current, c.target, c.maxDelta), c.expected);
  // The same along a line in space.
  Vec3 dir = math::Normalized({1, 2, -2});
  Vec3 moved = math::MoveTowards(dir * c.current, dir * c.target, c.maxDelta);
  EXPECT_NEAR(math::Distance(moved, dir * c.expected), 0.f, 1e-5f);
}

// Covers both directions, a step of exactly the distance left (9 to 10 by 1), a start already on
// the target, and a zero step, which must leave the value where it is.
INSTANTIATE_TEST_SUITE_P(Steps, MathMoveTowards,
                         ::testing::Values(MoveCase{0, 10, 3, 3}, MoveCase{0, 10, 12, 10}, MoveCase{10, 0, 3, 7},
                                           MoveCase{9, 10, 1, 10}, MoveCase{5, 5, 1, 5}, MoveCase{-2, -8, 4, -6},
                                           MoveCase{0, 10, 0, 0}));

struct SmoothCase {
  float value, target, dt, rate, expected;
};

class MathSmooth : public ::testing::TestWithParam<SmoothCase> {};

// value + (target - value) * clamp(dt * rate, 0, 1)
TEST_P(MathSmooth, MovesTheClampedFractionOfTheWay) {
  const SmoothCase& c = GetParam();
  EXPECT_FLOAT_EQ(math::Smooth(c.value, c.target, c.dt, c.rate), c.expected);
  // x and z run in opposite directions, so a vector form that mixed up its components or lost a
  // sign would fail.
  Vec3 v = math::Smooth(Vec3(c.value, 0, -c.value), Vec3(c.target, 0, -c.target), c.dt, c.rate);
  EXPECT_FLOAT_EQ(v.x, c.expected);
  EXPECT_FLOAT_EQ(v.z, -c.expected);
}

// {4, 0, 0.02, 25} gives the fraction 0.02 * 25 = 0.5, so 4 moves halfway to 2. A negative rate
// clamps to 0 and leaves the value at 3 rather than pushing it away from the target.
INSTANTIATE_TEST_SUITE_P(Fractions, MathSmooth,
                         ::testing::Values(SmoothCase{0, 10, 0.1f, 2, 2}, SmoothCase{4, 0, 0.02f, 25, 2},
                                           SmoothCase{0, 10, 0.1f, 20, 10},  // fraction 2 clamps to 1
                                           SmoothCase{0, 10, 0, 5, 0}, SmoothCase{3, 10, 0.1f, -4, 3},
                                           SmoothCase{-5, 5, 0.5f, 1, 0}));

struct DeltaAngleCase {
  float current, target, expected;
};

class MathDeltaAngle : public ::testing::TestWithParam<DeltaAngleCase> {};

TEST_P(MathDeltaAngle, IsTheShortestSignedTurn) {
  const DeltaAngleCase& c = GetParam();
  EXPECT_NEAR(math::DeltaAngle(c.current, c.target), c.expected, 1e-3f);
}

// The result lies in (-180, 180]. From 350 to 10 the plain difference is -340, and one full turn
// added makes it 20. An exact half turn reads as +180 whichever way it is written, while 181 is
// already shorter the other way, at -179.
INSTANTIATE_TEST_SUITE_P(Wraps, MathDeltaAngle,
                         ::testing::Values(DeltaAngleCase{0, 90, 90}, DeltaAngleCase{90, 0, -90},
                                           DeltaAngleCase{350, 10, 20}, DeltaAngleCase{10, 350, -20},
                                           DeltaAngleCase{170, -170, 20}, DeltaAngleCase{-170, 170, -20},
                                           DeltaAngleCase{0, 180, 180}, DeltaAngleCase{0, -180, 180},
                                           DeltaAngleCase{0, 540, 180}, DeltaAngleCase{720, 0, 0},
                                           DeltaAngleCase{-90, 270, 0}, DeltaAngleCase{0, 181, -179}));

// From 350 towards 10 the short way is 20 degrees up through 360, so a step of 5 gives 355. A step
// of 30 covers the whole turn and must return the target as given, 10, not the equal angle 370.
TEST(MathMoveTowardsAngle, TurnsTheShortWayRoundAndLandsOnTheTarget) {
  EXPECT_NEAR(math::MoveTowardsAngle(350, 10, 5), 355, 1e-3f);
  EXPECT_NEAR(math::MoveTowardsAngle(10, 350, 5), 5, 1e-3f);
  EXPECT_NEAR(math::MoveTowardsAngle(350, 10, 30), 10, 1e-3f);
  EXPECT_NEAR(math::MoveTowardsAngle(0, 90, 90), 90, 1e-3f);
}

// Repeat wraps negative input up into the range, so -30 becomes 330, where a plain remainder would
// stay negative. Lerp clamps its fraction for numbers and colours: 3 gives the end value and -1
// the start.
TEST(MathScalars, RepeatClampAndLerp) {
  EXPECT_FLOAT_EQ(math::Repeat(370, 360), 10);
  EXPECT_FLOAT_EQ(math::Repeat(-30, 360), 330);
  EXPECT_FLOAT_EQ(math::Repeat(2.5f, 1), 0.5f);
  EXPECT_FLOAT_EQ(math::Clamp01(1.5f), 1);
  EXPECT_FLOAT_EQ(math::Clamp01(-0.5f), 0);
  EXPECT_FLOAT_EQ(math::Clamp(7, 2, 5), 5);
  EXPECT_FLOAT_EQ(math::Lerp(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(math::Lerp(2, 4, 3), 4);
  EXPECT_FLOAT_EQ(math::Lerp(2, 4, -1), 2);
  Color c = Color::Lerp({0, 0, 0, 0}, {1, 0.5f, 1, 1}, 0.5f);
  EXPECT_EQ(c, Color(0.5f, 0.25f, 0.5f, 0.5f));
  EXPECT_EQ(Color::Lerp({0, 0, 0, 0}, {1, 1, 1, 1}, 4), Color(1, 1, 1, 1));
}

// A zero vector has no direction, and dividing by its length would give NaN, which equals nothing
// and would fail these checks. The plane normal need not be unit length: {0, 2, 0} still removes
// just the y part of {3, 4, 5}.
TEST(MathVectors, DegenerateInputsStaySafe) {
  EXPECT_EQ(math::Normalized(Vec3(0.f)), Vec3(0.f));
  EXPECT_FLOAT_EQ(math::Angle(Vec3(0.f), math::Up), 0);
  EXPECT_NEAR(math::Angle(math::Forward, {1, 0, 1}), 45, 1e-3f);
  EXPECT_NEAR(math::Angle(math::Forward, {0, 0, -2}), 180, 1e-3f);
  EXPECT_EQ(math::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), Vec3(3, 0, 5));
  EXPECT_EQ(math::MoveTowards(Vec3(1, 1, 1), Vec3(1, 1, 1), 0.5f), Vec3(1, 1, 1));
}

}  // namespace math_scalar_test
}  // namespace tl
