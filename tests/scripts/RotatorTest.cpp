// Spinning parts: the rate and axis in the object's own frame, and stopping and resuming.
#include <gtest/gtest.h>

#include "engine/EngineScene.h"
#include "scripts/GameTypes.h"
#include "scripts/Rotator.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace rotator_test {

// Spins a wheel in a small scene for a counted number of frames and compares its rotation with one
// worked out by hand. SetUp makes a new scene, wheel and component for each test, so no rotation
// carries over. The tests set the component's fields directly, step time through Frames, and
// measure the error through Off as a single angle, whatever axis the error is about.
class RotatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    scene = MakeScene();
    wheel = &scene->CreateObject("Wheel");
    rotator = &wheel->AddComponent<Rotator>();
  }
  // How far the object is from `expected`, in degrees.
  float Off(const Quat& expected) const { return math::Angle(wheel->transform().rotation(), expected); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kFrame);
  }

  std::unique_ptr<Scene> scene;
  SceneObject* wheel = nullptr;
  Rotator* rotator = nullptr;
};

struct SpinCase {
  const char* name;
  float speed;
  Vec3 axis;
  Quat start;
  int frames;
  Vec3 turnAxis;  // in the object's own frame
  float degrees;
};
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class RotatorSpin : public RotatorTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(RotatorSpin, TurnsAboutItsOwnAxisAtTheRateTimesTheAxisLength) {
  const SpinCase& c = GetParam();
  // A negative speed in a case leaves the component's default rate in force; turning backwards is
  // tested with a reversed axis instead.
  if (c.speed >= 0) rotator->rotationSpeed = c.speed;
  rotator->targetAxis = c.axis;
  wheel->transform().SetRotation(c.start);
  Frames(c.frames);
  // Multiplying the turn on the right applies it in the object's own frame. On the left it would
  // be about the world's axis, and the cases that start on their side would expect a different
  // result.
  EXPECT_LT(Off(c.start * math::AngleAxis(c.degrees, c.turnAxis)), 0.01f)
      << "euler " << wheel->transform().eulerAngles().x << ", " << wheel->transform().eulerAngles().y << ", "
      << wheel->transform().eulerAngles().z;
}

const Quat kLevel = math::Identity;
const Quat kOnItsSide = math::AngleAxis(90, math::Forward);

// Degrees are rate times axis length times seconds: 180 for 30 frames, half a second, gives 90.
const SpinCase kSpinCases[] = {
    {"DefaultsTurnTenDegreesASecondAboutUp", -1, {0, 1, 0}, kLevel, 60, math::Up, 10},
    {"OneFrameIsASixthOfADegree", -1, {0, 1, 0}, kLevel, 1, math::Up, 10.f / 60.f},
    {"AnAxisTwiceAsLongTurnsTwiceAsFast", -1, {0, 2, 0}, kLevel, 60, math::Up, 20},
    {"AZeroAxisStandsStill", -1, {0, 0, 0}, kLevel, 60, math::Up, 0},
    {"TheAxisIsTheObjectsOwn", -1, {0, 1, 0}, kOnItsSide, 60, math::Up, 10},
    {"AWheelRollingAboutItsAxle", 180, {1, 0, 0}, kOnItsSide, 30, math::Right, 90},
    {"BackwardsOnANegativeRate", -1, {0, -1, 0}, kLevel, 60, math::Up, -10},
};
INSTANTIATE_TEST_SUITE_P(Rotator, RotatorSpin, ::testing::ValuesIn(kSpinCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RotatorTest, StoppingFreezesAtOnceAndClearingResumesFromThere) {
  Frames(30);
  rotator->stopRotating = true;
  Quat frozen = wheel->transform().rotation();
  EXPECT_LT(Off(math::AngleAxis(5, math::Up)), 0.01f);
  Frames(30);
  EXPECT_LT(Off(frozen), 1e-4f);
  rotator->stopRotating = false;
  Frames(30);
  EXPECT_LT(Off(math::AngleAxis(10, math::Up)), 0.01f) << "sixty frames of spinning in all";
}

TEST_F(RotatorTest, RemovingTheComponentStopsItForGood) {
  Frames(30);
  scene->Destroy(*rotator);
  Frames(1);
  // Sampled one frame after the removal, so a last turn within that frame would not fail the test.
  Quat left = wheel->transform().rotation();
  Frames(30);
  EXPECT_LT(Off(left), 1e-4f);
}

}  // namespace rotator_test
}  // namespace tl::test
