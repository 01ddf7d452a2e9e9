// The sun's shadow map and its cache keep 16 bits of depth a texel (half the memory of 24): the
// shadows still fall where they should, close to their casters and far from them, and nothing
// lit is darkened by its own depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GpuResources.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace render_shadow_depth_test {

constexpr int kWidth = 320, kHeight = 180;
const Quat kSun = math::Euler(45, 90, 0);  // shining towards +x and down

class RenderShadowDepth : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    device = GraphicsDevice::Create(GraphicsOptions::Offscreen(kWidth, kHeight), error);
    if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
  }

  // Open ground, a narrow flat slab lifted `lift` metres above it, a sun 45 degrees high in the
  // side (so that the shadow falls `lift` metres aside, where the camera sees it) and a camera
  // looking down at both.
  void Build(float lift) {
    Engine e;
    e.graphics = device.get();
    scene = std::make_unique<Scene>(e);
    world = &scene->AddService(std::make_unique<RenderWorld>(device.get()));
    world->materials().Create("Plain", "Lit").SetColor({0.8f, 0.8f, 0.8f, 1});
    auto& sunObj = scene->CreateObject("Sun");
    sunObj.transform().SetRotation(kSun);
    sunObj.AddComponent<Light>().shadowStrength = 1.f;
    auto& cam = scene->CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({2, 14, -16});
    cam.transform().LookAt({2, 0, 0});
    camera = &cam.AddComponent<Camera>();
    Mesh("Ground", PrimitiveMesh::Plane, {0, 0, 0}, {60, 1, 60});
    slabTop = lift + 0.1f;
    Mesh("Slab", PrimitiveMesh::Box, {0, lift + 0.05f, 0}, {1, 0.1f, 4});
  }

  void Mesh(const char* name, PrimitiveMesh mesh, const Vec3& at, const Vec3& size) {
    auto& o = scene->CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.materialName = "Plain";
  }

  // The brightness (0 to 255) at the screen point where a world point is drawn.
  int BrightnessAt(const std::vector<uint8_t>& rgba, const Vec3& world) const {
    const Vec3 s = camera->WorldToScreenPoint(world);
    const int x = int(s.x), y = int(s.y);
    EXPECT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << "off screen";
    const uint8_t* p = &rgba[(size_t(std::clamp(y, 0, kHeight - 1)) * kWidth + size_t(std::clamp(x, 0, kWidth - 1))) * 4];
    return std::max({p[0], p[1], p[2]});
  }

  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<Scene> scene;
  RenderWorld* world = nullptr;
  Camera* camera = nullptr;
  float slabTop = 0;
};

TEST_F(RenderShadowDepth, ShadowsFallUnderTheirCastersNearAndFarAndNothingLitShadowsItself) {
  // From the lowest lift the shadow lookup's offset off the surface still leaves a shadow, to
  // far above: the map's depth steps (under 5 mm) must decide none of them.
  for (float lift : {0.5f, 1.f, 3.f, 6.f}) {
    SCOPED_TRACE("slab lifted " + std::to_string(lift) + " m");
    Build(lift);
    // The cache is made once everything stands still; the last frame is drawn from it.
    for (uint32_t i = 0; i <= FrameRenderer::kStillFrames + 2; ++i) scene->Frame(1.f / 60);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(device->ReadPixels(rgba, w, h));
    ASSERT_EQ(w, kWidth);
    // The shadow lies about `lift` metres aside on the ground, a metre wide; the slab hides the
    // ground under itself from the camera.
    int shadowed = 255;
    for (float x = std::max(0.6f, lift - 0.6f); x <= lift + 0.6f; x += 0.05f) shadowed = std::min(shadowed, BrightnessAt(rgba, {x, 0, 0}));
    const int open = BrightnessAt(rgba, {-3, 0, 2});
    const int top = BrightnessAt(rgba, {0, slabTop, -1});
    EXPECT_LT(shadowed, open * 3 / 4) << "the ground under the slab is in its shadow";
    EXPECT_GE(top, open - 2) << "the slab's top, facing the sun as the open ground does, is as bright";
  }
}

TEST_F(RenderShadowDepth, TheSunsShadowMapHoldsSixteenBitsATexel) {
  Build(2.f);
  for (uint32_t i = 0; i <= FrameRenderer::kStillFrames + 2; ++i) scene->Frame(1.f / 60);
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glBindTexture(GL_TEXTURE_2D, device->gpu()->shadowTexture());
  GLint bits = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_SIZE, &bits);
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  EXPECT_EQ(bits, 16) << "a 1024-texel map of 24 bits takes 4 MB of memory, of 16 bits 2 MB";
}

}  // namespace render_shadow_depth_test
}  // namespace tl
