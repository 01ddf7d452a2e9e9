// The sun's cached depth of the casters that stand still: whatever happens to the scene, a frame
// drawn with the cache shows exactly the picture drawn without it, and in a still scene the
// cache is not drawn again.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace render_shadow_cache_test {

class RenderShadowCache : public ::testing::Test {
 public:  // the cases of a table change the scene through it
  void SetUp() override {
    GraphicsOptions o = GraphicsOptions::Offscreen(320, 180);
    std::string error;
    device = GraphicsDevice::Create(o, error);
    if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
  }

  // A lit yard: the ground, a row of crates casting long shadows towards the camera, a sun low
  // in the side.
  void Build() {
    Engine e;
    e.graphics = device.get();
    scene = std::make_unique<Scene>(e);
    world = &scene->AddService(std::make_unique<RenderWorld>(device.get()));
    world->materials().Create("Sand", "Lit").SetColor({0.8f, 0.7f, 0.5f, 1});
    auto& sunObj = scene->CreateObject("Sun");
    sunObj.transform().SetRotation(math::Euler(35, 150, 0));
    sun = &sunObj.AddComponent<Light>();
    sun->shadowStrength = 1.f;
    auto& cam = scene->CreateObject("Camera");
    cam.tag = "MainCamera";
    cam.transform().SetPosition({0, 6, -14});
    cam.transform().LookAt({0, 0, 4});
    camera = &cam.AddComponent<Camera>();
    ground = &Mesh("Ground", PrimitiveMesh::Plane, {0, 0, 0}, {80, 1, 80});
    crates.clear();
    for (int i = 0; i < 4; ++i) crates.push_back(&Mesh("Crate", PrimitiveMesh::Box, {float(i) * 3 - 4.5f, 1, 4}, Vec3(2)));
  }

  MeshRenderer& Mesh(const char* name, PrimitiveMesh mesh, const Vec3& at, const Vec3& size) {
    auto& o = scene->CreateObject(name);
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.materialName = "Sand";
    return r;
  }

  const FrameRenderer::Stats& Frame(bool cached) {
    if (FrameRenderer* f = world->frameRenderer()) f->SetShadowCaching(cached);
    scene->Frame(1.f / 60);
    return world->frameRenderer()->stats();
  }

  std::vector<uint8_t> Picture() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(device->ReadPixels(rgba, w, h));
    return rgba;
  }

  // Long enough for everything to count as standing still, with the cache on.
  void Settle() {
    for (uint32_t i = 0; i <= FrameRenderer::kStillFrames + 1; ++i) Frame(true);
  }

  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<Scene> scene;
  RenderWorld* world = nullptr;
  Light* sun = nullptr;
  Camera* camera = nullptr;
  MeshRenderer* ground = nullptr;
  std::vector<MeshRenderer*> crates;
};

TEST_F(RenderShadowCache, AStillSceneDrawsItsStillCastersOnceAndLooksTheSame) {
  Build();
  Settle();
  const auto& s = Frame(true);
  EXPECT_FALSE(s.stillShadowsRedrawn);
  EXPECT_EQ(s.shadowCastersDrawn, 0) << "nothing moves: the cache alone is the shadow map";
  EXPECT_EQ(s.shadowCasters, 5) << "the ground and four crates still cast";
  const std::vector<uint8_t> cached = Picture();
  Frame(false);
  EXPECT_EQ(Picture(), cached);
}

TEST_F(RenderShadowCache, EveryChangeToTheStillCastersOrTheSunRedrawsTheCache) {
  struct Case {
    const char* name;
    std::function<void(RenderShadowCache&)> change;
  };
  const Case cases[] = {
      {"a still crate moves", [](RenderShadowCache& t) { t.crates[1]->transform().SetPosition({-1.5f, 1, 9}); }},
      {"a still crate turns", [](RenderShadowCache& t) { t.crates[2]->transform().SetRotation(math::Euler(0, 40, 0)); }},
      {"a still crate is destroyed", [](RenderShadowCache& t) { t.scene->Destroy(t.crates[0]->object()); }},
      {"a still crate is deactivated", [](RenderShadowCache& t) { t.crates[3]->object().SetActive(false); }},
      {"a still crate stops casting", [](RenderShadowCache& t) { t.crates[1]->castShadows = false; }},
      {"a crate appears", [](RenderShadowCache& t) { t.Mesh("Late", PrimitiveMesh::Box, {0, 1, 8}, Vec3(3)); }},
      {"the sun turns", [](RenderShadowCache& t) { t.sun->transform().SetRotation(math::Euler(50, 120, 0)); }},
      {"the camera moves far", [](RenderShadowCache& t) { t.camera->transform().SetPosition({9, 6, -20}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    Settle();
    const std::vector<uint8_t> before = Picture();
    c.change(*this);
    // The frame of the change and the ones after it, until it stands still again.
    for (uint32_t i = 0; i <= FrameRenderer::kStillFrames + 1; ++i) {
      Frame(true);
      const std::vector<uint8_t> cached = Picture();
      Frame(false);
      ASSERT_EQ(cached, Picture()) << "frame " << i << " after the change, the cached frame differs";
      if (i == 0) {
        EXPECT_NE(cached, before) << "the change shows";
      }
    }
    EXPECT_FALSE(Frame(true).stillShadowsRedrawn) << "settled again, the cache holds";
  }
}

TEST_F(RenderShadowCache, AMovingCasterIsDrawnOnTopOfTheCacheEveryFrame) {
  // The cache is copied into the shadow map by the driver, or by a draw when the frame goes to
  // the rasteriser in parts: both give the same shadow map.
  for (bool inParts : {false, true}) {
    SCOPED_TRACE(inParts ? "copied by a draw" : "copied by the driver");
    Build();
    Frame(true);  // the renderer is made by the first frame
    world->frameRenderer()->SetDrawInParts(inParts);
    Settle();
    MeshRenderer& rolling = *crates[0];
    for (int i = 0; i < 8; ++i) {
      rolling.transform().SetPosition({-3.8f + float(i) * 0.7f, 1, 4.4f + float(i) * 0.4f});
      const auto& s = Frame(true);
      // As it starts to move the cache is drawn once without it (the ground and three crates),
      // then only the moving crate is drawn, on top of the cache.
      EXPECT_EQ(s.shadowCastersDrawn, i == 0 ? 5 : 1) << "frame " << i;
      const std::vector<uint8_t> cached = Picture();
      Frame(false);
      ASSERT_EQ(cached, Picture()) << "frame " << i;
    }
  }
}

}  // namespace render_shadow_cache_test
}  // namespace tl
