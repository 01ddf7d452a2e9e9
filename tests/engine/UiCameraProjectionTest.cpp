// The projection the UI places world canvases through works its sums out in place; it must give
// the camera's own WorldToScreenPoint to the bit, for perspective and orthographic cameras, in a
// viewport of part of the screen, for points in front, beside, behind and on the camera.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/CameraProjection.h"

namespace tl {
namespace ui_camera_projection_test {

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

struct CameraCase {
  const char* name;
  bool orthographic;
  Vec3 position;
  Vec3 euler;
  Vec4 viewport;  // x, y, width, height as fractions of the screen
};

TEST(UiCameraProjection, PlacesPointsWhereTheCameraItselfDoesToTheBit) {
  const CameraCase cameras[] = {
      {"perspective at the origin", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 1, 1}},
      {"perspective, moved and turned", false, {3.7f, 12.25f, -41.1f}, {18.5f, -133.f, 4.f}, {0, 0, 1, 1}},
      {"perspective in the lower right quarter", false, {-5, 2, 9}, {-7, 61, 0}, {0.5f, 0, 0.5f, 0.5f}},
      {"orthographic from above", true, {10, 120, -3}, {90, 0, 0}, {0.75f, 0.7f, 0.25f, 0.3f}},
  };
  const Vec3 points[] = {{0, 0, 10},    {1.5f, 1.8f, 12.3f}, {-30.2f, 0.01f, 7}, {250, -4, 900},
                         {0, 1.5f, -10}, {3.7f, 12.25f, -41.1f}, {1e-3f, -2e-3f, 0.3f}, {-77.7f, 33.3f, -0.5f}};
  Scene scene;
  AddRendering(scene, "");
  scene.engine().screenWidth = 1280;
  scene.engine().screenHeight = 720;
  Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
  for (const CameraCase& c : cameras) {
    SCOPED_TRACE(c.name);
    camera.orthographic = c.orthographic;
    camera.rect = c.viewport;
    camera.transform().SetPosition(c.position);
    camera.transform().SetEulerAngles(c.euler);
    const CameraProjection projection(camera);
    for (const Vec3& p : points) {
      const Vec3 want = camera.WorldToScreenPoint(p), got = projection.ToScreen(p);
      EXPECT_TRUE(SameBits(got, want)) << "point (" << p.x << ", " << p.y << ", " << p.z << "): got (" << got.x
                                       << ", " << got.y << ", " << got.z << "), the camera gives (" << want.x
                                       << ", " << want.y << ", " << want.z << ")";
    }
  }
}

}  // namespace ui_camera_projection_test
}  // namespace tl
