// The 3D view drawn smaller and stretched onto the screen (the dynamic resolution's path, forced
// here so that it can be seen offscreen): the same picture as at full size, only softer, with a
// corner camera kept in its corner.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace render_scaled_view_test {

constexpr int kWidth = 320, kHeight = 180;

struct Shot {
  std::vector<uint8_t> rgba;
  float scale = 0;
  // Mean colour of the block of 20 x 20 pixels at (bx, by), from the top left.
  Vec3 Block(int bx, int by) const {
    Vec3 sum(0.f);
    for (int y = by * 20; y < by * 20 + 20; ++y)
      for (int x = bx * 20; x < bx * 20 + 20; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * kWidth + size_t(x)) * 4];
        sum += Vec3(p[0], p[1], p[2]) / 255.f;
      }
    return sum / 400.f;
  }
};

// A ground under the default sky, a red box ahead and a blue one to the right, and a top-down map
// in the upper right corner.
Shot Draw(float resolutionScale) {
  GraphicsOptions o = GraphicsOptions::Offscreen(kWidth, kHeight);
  o.resolutionScale = resolutionScale;
  std::string error;
  auto device = GraphicsDevice::Create(o, error);
  if (!device) return {};
  Engine e;
  e.graphics = device.get();
  Scene scene(e);
  RenderWorld& world = scene.AddService(std::make_unique<RenderWorld>(device.get()));
  world.materials().Create("Grass", "Lit").SetColor({0.3f, 0.6f, 0.2f, 1});
  world.materials().Create("Red", "Lit").SetColor({0.9f, 0.1f, 0.1f, 1});
  world.materials().Create("Blue", "Lit").SetColor({0.1f, 0.2f, 0.9f, 1});
  auto& sun = scene.CreateObject("Sun");
  sun.transform().SetRotation(math::Euler(50, 30, 0));
  sun.AddComponent<Light>();
  auto& cam = scene.CreateObject("Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 3, -10});
  cam.transform().LookAt({0, 1, 0});
  cam.AddComponent<Camera>();
  auto& map = scene.CreateObject("Map");
  map.transform().SetPosition({0, 30, 0});
  map.transform().SetRotation(math::Euler(90, 0, 0));
  Camera& top = map.AddComponent<Camera>();
  top.orthographic = true;
  top.orthographicSize = 8;
  top.depth = 1;
  top.clearFlags = Camera::ClearFlags::SolidColor;
  top.rect = {0.75f, 0.5f, 0.25f, 0.5f};
  auto add = [&](const char* material, PrimitiveMesh mesh, const Vec3& at, const Vec3& size) {
    auto& obj = scene.CreateObject(material);
    obj.transform().SetPosition(at);
    auto& r = obj.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.materialName = material;
  };
  add("Grass", PrimitiveMesh::Plane, {0, 0, 0}, {200, 1, 200});
  add("Red", PrimitiveMesh::Box, {0, 1.5f, 0}, Vec3(3));
  add("Blue", PrimitiveMesh::Box, {5, 1.5f, 0}, Vec3(3));
  scene.Frame(1.f / 60);
  Shot s;
  int w = 0, h = 0;
  device->ReadPixels(s.rgba, w, h);
  s.scale = world.frameRenderer()->stats().resolutionScale;
  return s;
}

TEST(RenderScaledView, AHalfSizeViewStretchedOntoTheScreenShowsTheSamePicture) {
  const Shot full = Draw(0.f);
  if (full.rgba.empty()) GTEST_SKIP() << "no GL context can be made here";
  const Shot half = Draw(0.5f);
  ASSERT_EQ(half.rgba.size(), full.rgba.size());
  EXPECT_FLOAT_EQ(full.scale, 1.f);
  EXPECT_FLOAT_EQ(half.scale, 0.5f);
  EXPECT_NE(half.rgba, full.rgba) << "drawn at another size, the pixels differ";
  // Block by block the same colours: the view fills the whole screen, the right way up, and the
  // map stays in its corner rather than landing in the small view's.
  int far = 0;
  for (int by = 0; by < kHeight / 20; ++by)
    for (int bx = 0; bx < kWidth / 20; ++bx) {
      const float d = glm::length(half.Block(bx, by) - full.Block(bx, by));
      if (d > 0.12f) {
        ++far;
        ADD_FAILURE() << "block " << bx << ", " << by << " differs by " << d;
      }
    }
  EXPECT_EQ(far, 0);
}

}  // namespace render_scaled_view_test
}  // namespace tl
