// The game's rotation conventions: y up, z forward, x right, degrees; a positive yaw turns right,
// a positive pitch tips the nose down; Euler angles apply z, then x, then y.
#include <gtest/gtest.h>

#include "engine/math/Math.h"

namespace tl {
namespace math_rotation_test {

using math::AngleAxis;
using math::Euler;

constexpr Vec3 kDown{0, -1, 0};
constexpr Vec3 kBack{0, 0, -1};
constexpr Vec3 kLeft{-1, 0, 0};

::testing::AssertionResult Near(const Vec3& actual, const Vec3& expected, float eps = 1e-4f) {
  if (math::Distance(actual, expected) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                       << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation (a quaternion and its negation are the same rotation).
::testing::AssertionResult SameRotation(const Quat& actual, const Quat& expected, float degrees = 0.01f) {
  float a = math::Angle(actual, expected);
  if (a <= degrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << a << " degrees";
}

struct TurnCase {
  const char* name;
  Quat rotation;
  Vec3 in, out;
};

class MathConventions : public ::testing::TestWithParam<TurnCase> {};

TEST_P(MathConventions, RotationMovesDirectionWhereTheGameExpects) {
  EXPECT_TRUE(Near(GetParam().rotation * GetParam().in, GetParam().out));
}

INSTANTIATE_TEST_SUITE_P(
    Turns, MathConventions,
    ::testing::Values(TurnCase{"YawRightTurnsForwardToRight", AngleAxis(90, math::Up), math::Forward, math::Right},
                      TurnCase{"YawLeftTurnsForwardToLeft", AngleAxis(-90, math::Up), math::Forward, kLeft},
                      TurnCase{"PitchAboutRightTipsForwardDown", AngleAxis(90, math::Right), math::Forward, kDown},
                      TurnCase{"PitchAboutRightTipsUpForward", AngleAxis(90, math::Right), math::Up, math::Forward},
                      TurnCase{"RollAboutForwardTurnsRightToUp", AngleAxis(90, math::Forward), math::Right, math::Up},
                      TurnCase{"EulerYawIsTheUpAxis", Euler(0, 90, 0), math::Forward, math::Right},
                      TurnCase{"EulerPitchIsTheRightAxis", Euler(30, 0, 0), math::Forward,
                               Vec3(0, -0.5f, 0.8660254f)},
                      TurnCase{"HalfTurnFacesBack", Euler(0, 180, 0), math::Forward, kBack},
                      // Z, then X, then Y: the roll moves up to left, the pitch leaves left alone,
                      // the yaw then turns left to forward. Yaw first would leave up to the roll: left.
                      TurnCase{"EulerAppliesRollBeforeYaw", Euler(0, 90, 90), math::Up, math::Forward},
                      // The pitch tips forward down; a yaw after it cannot move straight down.
                      TurnCase{"EulerAppliesPitchBeforeYaw", Euler(90, 90, 0), math::Forward, kDown},
                      // Roll first: right becomes up, then the pitch tips up to forward.
                      TurnCase{"EulerAppliesRollBeforePitch", Euler(90, 0, 90), math::Right, math::Forward}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MathEuler, EqualsRollThenPitchThenYawAppliedOneAfterAnother) {
  const Vec3 angles[] = {{10, 20, 30}, {-45, 135, 60}, {89, -170, 5}, {170, 10, -100}, {0, 0, 0}};
  const Vec3 probes[] = {math::Forward, math::Up, math::Right, Vec3(0.3f, -0.7f, 0.2f)};
  for (const Vec3& e : angles) {
    for (const Vec3& v : probes) {
      Vec3 stepwise = AngleAxis(e.z, math::Forward) * v;
      stepwise = AngleAxis(e.x, math::Right) * stepwise;
      stepwise = AngleAxis(e.y, math::Up) * stepwise;
      EXPECT_TRUE(Near(Euler(e) * v, stepwise)) << "angles " << e.x << ", " << e.y << ", " << e.z;
    }
  }
}

struct EulerCase {
  Vec3 in;
  Vec3 out;  // what EulerAngles reads back: each in [0, 360)
};

class MathEulerAngles : public ::testing::TestWithParam<EulerCase> {};

TEST_P(MathEulerAngles, ReadsBackTheAnglesOfARotation) {
  Quat q = Euler(GetParam().in);
  Vec3 e = math::EulerAngles(q);
  EXPECT_TRUE(Near(e, GetParam().out, 0.02f));
  EXPECT_TRUE(SameRotation(Euler(e), q)) << "the angles read back make the same rotation";
}

INSTANTIATE_TEST_SUITE_P(
    RoundTrip, MathEulerAngles,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-30, 45, 0}, {330, 45, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                      EulerCase{{45, 180, -60}, {45, 180, 300}}, EulerCase{{80, 350, 10}, {80, 350, 10}},
                      EulerCase{{0, 0, 359.5f}, {0, 0, 359.5f}}, EulerCase{{0, 720, 0}, {0, 0, 0}},
                      // A pitch past vertical reads back as the same rotation with yaw and roll flipped.
                      EulerCase{{100, 0, 0}, {80, 180, 180}}));

TEST(MathEulerAngles, GimbalLockStillGivesTheSameRotation) {
  for (Vec3 e : {Vec3(90, 30, 0), Vec3(-90, 10, 20), Vec3(90, 0, 45)}) {
    Quat q = Euler(e);
    EXPECT_TRUE(SameRotation(Euler(math::EulerAngles(q)), q, 0.05f)) << e.x << ", " << e.y << ", " << e.z;
  }
}

struct LookCase {
  const char* name;
  Vec3 dir, up;
  Quat expected;
};

class MathLookRotation : public ::testing::TestWithParam<LookCase> {};

TEST_P(MathLookRotation, ForwardLooksAlongTheDirectionWithUpKeptUp) {
  const LookCase& c = GetParam();
  Quat q = math::LookRotation(c.dir, c.up);
  EXPECT_TRUE(Near(q * math::Forward, math::Normalized(c.dir)));
  EXPECT_TRUE(SameRotation(q, c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Directions, MathLookRotation,
    ::testing::Values(LookCase{"Forward", math::Forward, math::Up, math::Identity},
                      LookCase{"Right", {5, 0, 0}, math::Up, Euler(0, 90, 0)},
                      LookCase{"Back", kBack, math::Up, Euler(0, 180, 0)},
                      LookCase{"DownAndAhead", {0, -1, 1}, math::Up, Euler(45, 0, 0)},
                      LookCase{"UpAndRight", {1, 1, 0}, math::Up, Euler(-45, 90, 0)},
                      LookCase{"RolledByUp", math::Forward, math::Right, Euler(0, 0, -90)},
                      // Straight along the up direction: pitch alone, the right side stays right.
                      LookCase{"StraightDown", kDown, math::Up, Euler(90, 0, 0)},
                      LookCase{"StraightUp", math::Up, math::Up, Euler(-90, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MathLookRotation, NoDirectionMeansNoTurn) {
  EXPECT_TRUE(SameRotation(math::LookRotation(Vec3(0.f)), math::Identity));
}

struct FromToCase {
  const char* name;
  Vec3 from, to;
};

class MathFromToRotation : public ::testing::TestWithParam<FromToCase> {};

TEST_P(MathFromToRotation, TurnsTheFirstDirectionOntoTheSecondByTheAngleBetween) {
  const FromToCase& c = GetParam();
  Quat q = math::FromToRotation(c.from, c.to);
  EXPECT_TRUE(Near(q * math::Normalized(c.from), math::Normalized(c.to)));
  EXPECT_NEAR(math::Angle(math::Identity, q), math::Angle(c.from, c.to), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, MathFromToRotation,
                         ::testing::Values(FromToCase{"Quarter", math::Forward, math::Right},
                                           FromToCase{"Unnormalised", {0, 0, 3}, {0, 2, 2}},
                                           FromToCase{"Same", math::Up, {0, 4, 0}},
                                           FromToCase{"OppositeForward", math::Forward, kBack},
                                           FromToCase{"OppositeRight", math::Right, kLeft},
                                           FromToCase{"OppositeUp", math::Up, kDown},
                                           FromToCase{"Oblique", {1, 2, 3}, {-3, 1, 0.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MathSlerp, TakesTheShortestPathWhicheverSignTheQuaternionHas) {
  Quat quarter = AngleAxis(90, math::Up);
  Quat negated = -quarter;  // the same rotation written the other way round the sphere
  EXPECT_TRUE(SameRotation(math::Slerp(math::Identity, quarter, 0.5f), AngleAxis(45, math::Up)));
  EXPECT_TRUE(SameRotation(math::Slerp(math::Identity, negated, 0.5f), AngleAxis(45, math::Up)));
  // 270 degrees to the right is 90 to the left: halfway is 45 to the left.
  EXPECT_TRUE(Near(math::Slerp(math::Identity, AngleAxis(270, math::Up), 0.5f) * math::Forward,
                   AngleAxis(-45, math::Up) * math::Forward));
}

TEST(MathSlerp, ClampsItsFraction) {
  Quat q = Euler(0, 80, 0);
  EXPECT_TRUE(SameRotation(math::Slerp(math::Identity, q, 2.f), q));
  EXPECT_TRUE(SameRotation(math::Slerp(math::Identity, q, -1.f), math::Identity));
  EXPECT_TRUE(SameRotation(math::SmoothRotation(math::Identity, q, 0.1f, 5.f), Euler(0, 40, 0)));
  EXPECT_TRUE(SameRotation(math::SmoothRotation(math::Identity, q, 0.1f, 50.f), q));
}

TEST(MathRotateTowards, StepsAtMostTheGivenAngle) {
  Quat target = Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(math::RotateTowards(math::Identity, target, 30), Euler(0, 30, 0)));
  EXPECT_TRUE(SameRotation(math::RotateTowards(math::Identity, target, 120), target));
  EXPECT_TRUE(SameRotation(math::RotateTowards(target, target, 1), target));
}

TEST(MathAngle, IsExactForEqualAndNearlyEqualRotations) {
  Quat q = Euler(12, 34, 56);
  EXPECT_NEAR(math::Angle(q, q), 0.f, 1e-4f);
  EXPECT_NEAR(math::Angle(q, -q), 0.f, 1e-4f);
  EXPECT_NEAR(math::Angle(q, q * AngleAxis(0.01f, math::Right)), 0.01f, 1e-3f);
  EXPECT_NEAR(math::Angle(math::Identity, AngleAxis(179, math::Up)), 179.f, 1e-2f);
  EXPECT_NEAR(math::Angle(math::Identity, AngleAxis(270, math::Up)), 90.f, 1e-2f);
}

// Euler angles and a look are the plain products to the bit: the rotation about each axis taken
// one at a time, and the look from the normalised direction and up (a replay or the physics sync
// compares poses exactly, so a cheaper product that rounds differently would change play).
TEST(MathExactRotations, EulerAndLookAreThePlainProductsToTheBit) {
  const Vec3 angles[] = {{10, 20, 30}, {-45, 135, 60}, {89, -170, 5}, {0, 0, 0}, {-0.f, 720, -1e-3f}, {33.3f, -0.5f, 359}};
  for (const Vec3& e : angles) {
    const Quat plain = AngleAxis(e.y, math::Up) * AngleAxis(e.x, math::Right) * AngleAxis(e.z, math::Forward);
    const Quat got = Euler(e);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], plain[i]) << "angles " << e.x << ", " << e.y << ", " << e.z;
  }
  struct Look {
    Vec3 dir, up;
  };
  const Look looks[] = {{{1, 2, 3}, math::Up},        {{0, 0, 5}, {0, 3, 0}},     {{-4, 0.5f, 1}, {0.2f, 1, -0.1f}},
                        {{1e-3f, 0, 1}, math::Right}, {{0, -1, 0.3f}, {0, 0, 1}}};
  for (const Look& l : looks) {
    const Quat plain = glm::normalize(glm::quatLookAtLH(math::Normalized(l.dir), math::Normalized(l.up)));
    const Quat got = math::LookRotation(l.dir, l.up);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], plain[i]) << "look along " << l.dir.x << ", " << l.dir.y << ", " << l.dir.z;
  }
  // Along the up direction itself: the roll that pitching alone reaches, whatever length up has.
  EXPECT_TRUE(Near(math::LookRotation({0, 5, 0}, {0, 2, 0}) * math::Forward, math::Up));
  EXPECT_TRUE(Near(math::LookRotation({0, 5, 0}, {0, 2, 0}) * math::Up, kBack));
  EXPECT_TRUE(Near(math::LookRotation({3, 0, 0}, {7, 0, 0}) * math::Up, math::Up));
}

}  // namespace math_rotation_test
}  // namespace tl
