// The cameras that keep to the tank: the third-person rig (heading at once, position eased per
// physics step), the minimap camera (eased over the ground, its height kept) and LookAtCamera.
#include <gtest/gtest.h>

#include "engine/EngineScene.h"
#include "engine/render/Camera.h"
#include "scripts/CamCam.h"
#include "scripts/CameraMinimap.h"
#include "scripts/GameTypes.h"
#include "scripts/LookAtCamera.h"
#include "tests/scripts/GameFixture.h"

namespace tl::test {
namespace camera_follow_test {

// Compares axis by axis, so a failure names the axis that is off; the tolerance holds for each
// axis, not for the distance.
void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraFollowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    scene = MakeScene();
    tank = &scene->CreateObject("Tank").transform();
    tank->SetPosition({4, 1, 8});
  }
  // The holder stands apart from the tank at (4, 1, 8), so there is a distance of about 19 to
  // close. Call it before the first frame, which starts the rig.
  CamCam& Rig() {
    holder = &scene->CreateObject("CameraHolder").transform();
    holder->SetPosition({0, 5, -10});
    holder->SetRotation(math::Euler(20, 0, 0));  // the rig's authored tilt
    CamCam& cam = scene->CreateObject("CamCam").AddComponent<CamCam>();
    cam.target = tank;
    cam.cameraHolder = holder;
    return cam;
  }
  // The scene owns the objects; tank and holder point into it and are valid as long as it lives.
  std::unique_ptr<Scene> scene;
  Transform* tank = nullptr;
  Transform* holder = nullptr;
};

struct EaseCase {
  const char* name;
  float step;  // physics step time, and the one frame's time
  float k;
};
// GoogleTest finds this by its name and prints the case's name in failures instead of raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

class CamCamEase : public CameraFollowTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(CamCamEase, EachPhysicsStepClosesAShareOfTheDistance) {
  const EaseCase& c = GetParam();
  Rig();
  scene->time.fixedDeltaTime = c.step;
  scene->Frame(0);  // started: physics steps call it from the next frame on
  // Read after the starting frame, so that whatever starting does to the holder stays out of the
  // measured step.
  Vec3 p = holder->position();
  scene->Frame(c.step);  // exactly one physics step
  // From (0, 5, -10) towards (4, 1, 8) a share of 0.2 lands on (0.8, 4.2, -6.4).
  ExpectVec(holder->position(), p + (tank->position() - p) * c.k, 1e-4f, "after one step");
}

const EaseCase kEaseCases[] = {
    {"FiftyStepsASecondCloseAFifth", 0.02f, 0.2f},
    {"TwentyStepsASecondCloseHalf", 0.05f, 0.5f},
    {"TenthOfASecondJumps", 0.1f, 1.f},
    {"LongerStillJumps", 0.25f, 1.f},
};
INSTANTIATE_TEST_SUITE_P(Cameras, CamCamEase, ::testing::ValuesIn(kEaseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFollowTest, TheRigTakesTheTanksHeadingInTheSameFrameAndKeepsItsTilt) {
  Rig();
  scene->Frame(kFrame);
  // The tank turns right and sits on a slope, tipped and rolled.
  tank->SetRotation(math::Euler(8, 90, -5));
  Vec3 before = holder->position();
  scene->Frame(kFrame);
  Vec3 e = holder->eulerAngles();
  EXPECT_NEAR(e.y, 90.f, 1e-3f);
  EXPECT_NEAR(e.x, 20.f, 1e-3f) << "its own tilt, not the slope's";
  // Wraps the roll into -180 to 180 before comparing, so that 359.9999 counts as -0.0001 and not
  // as a full turn.
  EXPECT_NEAR(std::fmod(e.z + 180.f, 360.f) - 180.f, 0.f, 1e-3f) << "never rolls";
  EXPECT_GT(math::Distance(holder->position(), tank->position()), 1.f) << "the position is still easing";
  // Equal distances pass, because a frame shorter than the physics step can go by without one.
  EXPECT_LE(math::Distance(holder->position(), tank->position()), math::Distance(before, tank->position()));
}

// Here k follows the frame's own time, again ten times it and capped at 1: a sixtieth of a second
// closes a sixth.
struct MinimapCase {
  const char* name;
  float dt;
  float k;
};
void PrintTo(const MinimapCase& c, std::ostream* os) { *os << c.name; }

class MinimapEase : public CameraFollowTest, public ::testing::WithParamInterface<MinimapCase> {};

TEST_P(MinimapEase, FollowsOverTheGroundAtItsOwnHeight) {
  const MinimapCase& c = GetParam();
  SceneObject& camObj = scene->CreateObject("MinimapCamera");
  camObj.transform().SetPosition({0, 50, 0});
  Quat down = math::Euler(90, 0, 0);
  camObj.transform().SetRotation(down);
  camObj.AddComponent<CameraMinimap>().target = tank;
  tank->SetPosition({10, 7, 20});  // up a hill
  tank->SetRotation(math::Euler(0, 135, 0));
  // One frame is enough: the minimap camera already eases in the first one, with no starting frame
  // before it as the rig has.
  scene->Frame(c.dt);
  // With k at 0.5 the camera goes from (0, 50, 0) to (5, 50, 10); the tank's height of 7 plays no
  // part.
  ExpectVec(camObj.transform().position(), {10 * c.k, 50, 20 * c.k}, 1e-4f, "after one frame");
  EXPECT_LT(math::Angle(camObj.transform().rotation(), down), 1e-3f) << "the minimap does not turn";
}

const MinimapCase kMinimapCases[] = {
    {"SixtiethOfASecond", 1.f / 60.f, 1.f / 6.f},
    {"TwentiethOfASecond", 0.05f, 0.5f},
    {"TenthOfASecondJumps", 0.1f, 1.f},
};
INSTANTIATE_TEST_SUITE_P(Cameras, MinimapEase, ::testing::ValuesIn(kMinimapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraFollowTest, LookAtCameraFacesTheCameraUpright) {
  SceneObject& camObj = scene->CreateObject("Camera");
  camObj.transform().SetPosition({3, 4, 12});
  Camera& cam = camObj.AddComponent<Camera>();
  SceneObject& bar = scene->CreateObject("HealthBar");
  bar.transform().SetPosition({0, 0, 0});
  bar.AddComponent<LookAtCamera>().theCamera = &cam;
  scene->Frame(kFrame);
  // The bar is at the origin, so the camera's position is itself the direction: (3, 4, 12) has
  // length 13, giving about (0.23, 0.31, 0.92).
  ExpectVec(bar.transform().forward(), math::Normalized({3, 4, 12}), 1e-4f, "forward");
  EXPECT_NEAR(bar.transform().right().y, 0.f, 1e-4f) << "upright: no roll";

  camObj.transform().SetPosition({-6, 0, -8});
  // A second frame after the move shows that the bar keeps turning and does not just face the
  // camera once at the start.
  scene->Frame(kFrame);
  ExpectVec(bar.transform().forward(), math::Normalized({-6, 0, -8}), 1e-4f, "after the camera moved");
}

}  // namespace camera_follow_test
}  // namespace tl::test
