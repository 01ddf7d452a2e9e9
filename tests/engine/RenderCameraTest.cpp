// Cameras: world to screen (pixels, y up, z the distance ahead), rays back through a pixel,
// viewports, the orthographic minimap view, and which camera is the main one.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace render_camera_test {

// Projects known points through cameras on a fixed 1280 by 720 screen, so the expected pixels can
// be worked out by hand. The fixture gives the scene a RenderWorld without a graphics device
// before a camera is made, and Make poses an object and adds a Camera to it. The tests then set
// public fields such as rect or orthographic on that camera and ask it to convert points. They
// rely on those fields being read at the call, since they change after the camera is created and
// sometimes between two questions.
class RenderCameraTest : public ::testing::Test {
 protected:
  // The scene takes ownership of the RenderWorld, and world only borrows it, so the pointer is
  // good for as long as the scene member lives.
  RenderCameraTest() : scene(MakeEngine()) { world = &scene.AddService(std::make_unique<RenderWorld>()); }
  static Engine MakeEngine() {
    Engine e;
    e.screenWidth = 1280;
    e.screenHeight = 720;
    return e;
  }
  Camera& Make(const Vec3& pos, const Quat& rot) {
    auto& obj = scene.CreateObject("cam");
    obj.transform().SetPosition(pos);
    obj.transform().SetRotation(rot);
    return obj.AddComponent<Camera>();
  }
  Scene scene;
  RenderWorld* world = nullptr;
};

TEST_F(RenderCameraTest, PointAheadLandsInTheMiddleAndRightAndUpGrowOnScreen) {
  Camera& c = Make({0, 0, 0}, math::Identity);
  // The middle of the screen is 1280 / 2 = 640 across and 720 / 2 = 360 up.
  Vec3 ahead = c.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(ahead.x, 640, 1e-3);
  EXPECT_NEAR(ahead.y, 360, 1e-3);
  EXPECT_NEAR(ahead.z, 10, 1e-4);
  Vec3 right = c.WorldToScreenPoint({1, 0, 10}), up = c.WorldToScreenPoint({0, 1, 10});
  EXPECT_GT(right.x, 640);
  EXPECT_NEAR(right.y, 360, 1e-3);
  EXPECT_GT(up.y, 360) << "screen y grows upwards";
  // The top edge of a 60 degree view, 10 ahead, is tan(30) * 10 up.
  EXPECT_NEAR(c.WorldToScreenPoint({0, std::tan(30 * math::Deg2Rad) * 10, 10}).y, 720, 0.05);
  EXPECT_LT(c.WorldToScreenPoint({0, 0, -5}).z, 0) << "behind the camera";
}

TEST_F(RenderCameraTest, ScreenPointsAndRaysInvertEachOther) {
  struct Case {
    const char* name;
    Vec3 pos;
    Vec3 euler;
    bool ortho;
    Vec4 rect;
  };
  const Case cases[] = {
      {"level", {0, 2, -10}, {0, 0, 0}, false, {0, 0, 1, 1}},
      {"pitched and turned", {5, 8, -3}, {25, -40, 0}, false, {0, 0, 1, 1}},
      {"rolled in a corner", {-2, 3, 1}, {10, 100, 15}, false, {0.6f, 0.1f, 0.3f, 0.4f}},
      {"minimap from above", {4, 40, 4}, {90, 0, 0}, true, {0.75f, 0.7f, 0.25f, 0.3f}},
  };
  const Vec3 points[] = {{0, 0, 5}, {3, 1, 12}, {-4, -2, 20}, {6, 0, 6}};
  for (const Case& k : cases) {
    Camera& c = Make(k.pos, math::Euler(k.euler));
    c.orthographic = k.ortho;
    c.orthographicSize = 20;
    c.rect = k.rect;
    for (Vec3 p : points) {
      Vec3 s = c.WorldToScreenPoint(p);
      // A point at or behind the near plane has no usable pixel, so that pose skips it and one
      // list of points can serve all the poses.
      if (s.z <= c.nearClipPlane) continue;
      Ray ray = c.ScreenPointToRay(s);
      EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-4) << k.name;
      // The point lies on the ray through its own pixel.
      Vec3 toP = p - ray.origin;
      // With a unit direction, the length of the cross product is the distance of the point from
      // the ray. The tolerance grows with the distance from the origin, as float error does.
      EXPECT_LT(glm::length(glm::cross(toP, ray.direction)), 1e-3f * glm::length(toP) + 1e-3f) << k.name;
      // The cross product is just as small for a ray pointing the opposite way, so the sign of the
      // dot product has to rule that out.
      EXPECT_GT(glm::dot(toP, ray.direction), 0) << k.name;
      // The pixel alone fixes only a ray; s.z, the distance ahead, picks the point on it.
      Vec3 back = c.ScreenToWorldPoint(s);
      EXPECT_LT(glm::distance(back, p), 2e-3f) << k.name;
      // Inside the camera's own viewport.
      Camera::PixelRect r = c.pixelRect();
      Vec3 vp = c.WorldToViewportPoint(p);
      // Viewport coordinates run from 0 to 1 over the camera's own rectangle: for the minimap, 0.5
      // across is 960 + 0.5 * 320 = 1120.
      EXPECT_NEAR(s.x, r.x + vp.x * r.width, 1e-2) << k.name;
      EXPECT_NEAR(s.y, r.y + vp.y * r.height, 1e-2) << k.name;
    }
  }
}

TEST_F(RenderCameraTest, ViewportRectPlacesTheViewInItsCornerWithItsOwnAspect) {
  Camera& c = Make({0, 0, 0}, math::Identity);
  c.rect = {0.75f, 0.7f, 0.25f, 0.3f};
  Camera::PixelRect r = c.pixelRect();
  // Fractions of the screen: 0.75 * 1280 = 960 and 0.7 * 720 = 504, with a size of 0.25 * 1280 =
  // 320 by 0.3 * 720 = 216.
  EXPECT_EQ(r.x, 960);
  EXPECT_EQ(r.y, 504);
  EXPECT_EQ(r.width, 320);
  EXPECT_EQ(r.height, 216);
  Vec3 centre = c.WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 960 + 160, 1e-2);
  EXPECT_NEAR(centre.y, 504 + 108, 1e-2);
  // The aspect is that of the rectangle, about 1.48, and not the screen's 1.78.
  EXPECT_NEAR(c.aspect(), 320.f / 216.f, 1e-5);
  // A rect reaching past the screen is cut at its edge.
  c.rect = {0.9f, 0.9f, 0.5f, 0.5f};
  // The rectangle starts at 1152 across and 648 up, which leaves 1280 - 1152 = 128 and 720 - 648 =
  // 72 pixels.
  EXPECT_EQ(c.pixelRect().width, 128);
  EXPECT_EQ(c.pixelRect().height, 72);
}

TEST_F(RenderCameraTest, OrthographicViewKeepsSizeWithDistance) {
  Camera& c = Make({0, 50, 0}, math::Euler(90, 0, 0));
  c.orthographic = true;
  c.orthographicSize = 10;
  // Looking straight down, world +z is screen up and +x screen right (the minimap's north-up).
  Vec3 north = c.WorldToScreenPoint({0, 0, 5}), east = c.WorldToScreenPoint({5, 0, 0});
  // orthographicSize is half the height seen: 20 units over 720 pixels make 36 pixels a unit, so 5
  // units are 180.
  EXPECT_NEAR(north.y, 360 + 180, 1e-2);
  EXPECT_NEAR(east.x, 640 + 180, 1e-2);
  EXPECT_NEAR(c.WorldToScreenPoint({0, 30, 5}).y, north.y, 1e-2) << "height does not change the size";
  EXPECT_NEAR(north.z, 50, 1e-3);
}

TEST_F(RenderCameraTest, AnOrthographicNearPlaneBehindTheCameraShowsWhatIsAboveIt) {
  Camera& c = Make({0, 50, 0}, math::Euler(90, 0, 0));
  c.orthographic = true;
  c.nearClipPlane = -30;
  c.farClipPlane = 100;
  // An orthographic projection leaves w at 1, so this z needs no divide; the near plane is at -1.
  // A point 20 above the camera lies at distance -20 and gets 2 * (-20 + 30) / 130 - 1, about
  // -0.85.
  auto depth = [&](const Vec3& p) { return (c.projectionMatrix() * c.worldToCameraMatrix() * Vec4(p, 1.f)).z; };
  EXPECT_GT(depth({0, 70, 0}), -1.f) << "20 above the camera is drawn";
  EXPECT_LT(depth({0, 70, 0}), depth({0, 0, 0})) << "and in front of what is below";
  EXPECT_LT(depth({0, 90, 0}), -1.f) << "beyond the near plane is clipped";
  c.orthographic = false;
  // Taken while nearClipPlane is still -30; it must match the matrix made with 0.001, so both
  // settings have to end at the same plane.
  const Mat4 clamped = c.projectionMatrix();
  c.nearClipPlane = 1e-3f;
  EXPECT_EQ(clamped, c.projectionMatrix()) << "a perspective view keeps its near plane in front of the eye";
}

TEST_F(RenderCameraTest, MainCameraIsTheTaggedOneElseTheLowestDepth) {
  EXPECT_EQ(Camera::Main(scene), nullptr);
  Camera& a = Make({0, 0, 0}, math::Identity);
  Camera& b = Make({0, 0, 0}, math::Identity);
  a.depth = 2;
  b.depth = -1;
  EXPECT_EQ(Camera::Main(scene), &b);
  a.object().tag = "MainCamera";
  EXPECT_EQ(Camera::Main(scene), &a);
  // Disabling the component and deactivating its object both take a camera out of the choice, even
  // one that carries the tag.
  a.SetEnabled(false);
  EXPECT_EQ(Camera::Main(scene), &b);
  b.object().SetActive(false);
  EXPECT_EQ(Camera::Main(scene), nullptr);
  EXPECT_TRUE(world->cameras().empty());
}

TEST_F(RenderCameraTest, ScreenSizeFollowsTheEngineWithoutADevice) {
  // Changed after the scene and its RenderWorld exist, so a size copied when they were built would
  // give 640 below instead of 400.
  scene.engine().screenWidth = 800;
  scene.engine().screenHeight = 600;
  Camera& c = Make({0, 0, 0}, math::Identity);
  EXPECT_NEAR(c.WorldToScreenPoint({0, 0, 3}).x, 400, 1e-3);
  EXPECT_NEAR(c.aspect(), 800.f / 600.f, 1e-6);
}

}  // namespace render_camera_test
}  // namespace tl
