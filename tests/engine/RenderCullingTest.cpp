// What the renderer leaves out and keeps: meshes outside a camera's view or too small to cover a
// pixel are not drawn, every pass's copies go up in one upload, and a camera that redraws at an
// interval shows the very picture it would draw, refreshed only when due.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace render_culling_test {

class RenderCulling : public ::testing::Test {
 protected:
  void SetUp() override {
    GraphicsOptions o = GraphicsOptions::Offscreen(320, 180);
    std::string error;
    device = GraphicsDevice::Create(o, error);
    if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
    Engine e;
    e.graphics = device.get();
    scene = std::make_unique<Scene>(e);
    world = &scene->AddService(std::make_unique<RenderWorld>(device.get()));
    world->materials().Create("Red", "Lit").SetColor({0.9f, 0.1f, 0.1f, 1});
    auto& cam = scene->CreateObject("Camera");
    cam.tag = "MainCamera";
    camera = &cam.AddComponent<Camera>();  // at the origin, looking along +z, 60 degrees high
    camera->farClipPlane = 2000;
  }

  MeshRenderer& Box(const Vec3& at, float size) {
    auto& o = scene->CreateObject("box");
    o.transform().SetPosition(at);
    auto& r = o.AddComponent<MeshRenderer>();
    r.size = Vec3(size);
    r.materialName = "Red";
    return r;
  }

  const FrameRenderer::Stats& Frame() {
    scene->Frame(1.f / 60);
    return world->frameRenderer()->stats();
  }

  std::vector<uint8_t> Pixels(const Camera::PixelRect& r) {
    std::vector<uint8_t> all, out;
    int w = 0, h = 0;
    EXPECT_TRUE(device->ReadPixels(all, w, h));
    for (int y = h - r.y - r.height; y < h - r.y; ++y)
      out.insert(out.end(), all.begin() + (size_t(y) * size_t(w) + size_t(r.x)) * 4,
                 all.begin() + (size_t(y) * size_t(w) + size_t(r.x + r.width)) * 4);
    return out;
  }

  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<Scene> scene;
  RenderWorld* world = nullptr;
  Camera* camera = nullptr;
};

TEST_F(RenderCulling, OnlyMeshesInViewAndLargeEnoughToSeeAreDrawn) {
  // 180 pixels high over 60 degrees: a unit at distance d covers about 156 / d pixels.
  struct Case {
    const char* what;
    Vec3 at;
    float size;
    bool drawn;
  };
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 1, true},
      {"behind", {0, 0, -10}, 1, false},
      {"far to the side", {100, 0, 10}, 1, false},
      {"beyond the far plane", {0, 0, 2100}, 1, false},
      {"straddling the camera", {0, 0, 0}, 4, true},
      {"a crate far off, under a pixel", {0, 0, 600}, 0.5f, false},
      {"a house as far off", {0, 0, 600}, 12, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer& r = Box(c.at, c.size);
    EXPECT_EQ(Frame().meshesDrawn, c.drawn ? 1 : 0);
    scene->Destroy(r.object());
    scene->Frame(1.f / 60);
  }
  // A top-down map keeps what is small: its scale does not fall off with distance.
  camera->orthographic = true;
  camera->orthographicSize = 5;
  Box({0, 0, 600}, 0.1f);
  EXPECT_EQ(Frame().meshesDrawn, 1);
}

TEST_F(RenderCulling, RoundMeshesCoveringFewPixelsAreDrawnCoarse) {
  // A unit at distance d covers about 156 / d pixels of this camera's 180 (a ball of size 1 has
  // a radius of half that); coarse below 12 of radius.
  struct Case {
    const char* what;
    PrimitiveMesh mesh;
    Vec3 at;
    float size;
    bool coarse;
  };
  const Case cases[] = {
      {"a near ball", PrimitiveMesh::Sphere, {0, 0, 3}, 1, false},
      {"a ball just under the bound", PrimitiveMesh::Sphere, {0, 0, 7}, 1, true},
      {"a ball far off", PrimitiveMesh::Sphere, {0, 0, 60}, 1, true},
      {"a large ball as far off", PrimitiveMesh::Sphere, {0, 0, 60}, 20, false},
      {"a barrel far off", PrimitiveMesh::Cylinder, {0, 0, 80}, 1, true},
      {"a crate far off has one detail", PrimitiveMesh::Box, {0, 0, 60}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer& r = Box(c.at, c.size);
    r.mesh = c.mesh;
    const auto& s = Frame();
    EXPECT_EQ(s.meshesDrawn, 1);
    EXPECT_EQ(s.coarseMeshesDrawn, c.coarse ? 1 : 0);
    scene->Destroy(r.object());
    scene->Frame(1.f / 60);
  }
}

// A sphere sunk into the ground is drawn only from the bands that reach above it, with the very
// same picture: the ground covers the rest.
TEST_F(RenderCulling, ASphereSunkIntoTheGroundIsDrawnOnlyAboveIt) {
  world->materials().Create("Grass", "Lit").SetColor({0.2f, 0.6f, 0.2f, 1});
  auto& sun = scene->CreateObject("Sun");
  sun.transform().SetEulerAngles({50, 30, 0});
  sun.AddComponent<Light>();
  camera->transform().SetPosition({0, 3, -2});
  camera->transform().SetEulerAngles({20, 0, 0});
  auto& ground = scene->CreateObject("ground");
  auto& g = ground.AddComponent<MeshRenderer>();
  g.mesh = PrimitiveMesh::Plane;
  g.size = Vec3(200, 1, 200);
  g.materialName = "Grass";
  struct Case {
    const char* what;
    float height;  // of the sphere's centre; it is 6 high
    Vec3 turn;     // its Euler angles
    float hiddenBelow;
    float share;  // of its triangles drawn, at most
    bool whole;   // all of them
  };
  const Case cases[] = {
      {"a hill with its top seventh above", -2.1f, {0, 0, 0}, 0, 0.35f, false},
      {"a rock a third under, turned about the vertical", 1.f, {0, 40, 0}, 0, 0.8f, false},
      {"tipped over, it is drawn whole", -2.1f, {30, 0, 0}, 0, 1, true},
      {"with nothing hidden, whole", -2.1f, {0, 0, 0}, MeshRenderer::kNothingHidden, 1, true},
      {"all of it under the ground", -3.5f, {0, 0, 0}, 0, 0, false},
  };
  const Camera::PixelRect all{0, 0, 320, 180};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MeshRenderer& r = Box({0, c.height, 12}, 6);
    r.mesh = PrimitiveMesh::Sphere;
    r.object().transform().SetEulerAngles(c.turn);
    const long groundTriangles = [&] {
      r.SetEnabled(false);
      long n = Frame().meshTriangles;
      r.SetEnabled(true);
      return n;
    }();
    const long whole = Frame().meshTriangles - groundTriangles;
    std::vector<uint8_t> wholePicture = Pixels(all);
    r.hiddenBelowHeight = c.hiddenBelow;
    const long drawn = Frame().meshTriangles - groundTriangles;
    EXPECT_EQ(Pixels(all), wholePicture) << "what was left out showed";
    EXPECT_GT(whole, 0);
    if (c.whole)
      EXPECT_EQ(drawn, whole);
    else
      EXPECT_LE(double(drawn), double(whole) * c.share) << drawn << " of " << whole;
    scene->Destroy(r.object());
    scene->Frame(1.f / 60);
  }
}

TEST_F(RenderCulling, EveryPassIsUploadedOnce) {
  scene->CreateObject("Sun").AddComponent<Light>();
  for (int i = 0; i < 20; ++i) Box({float(i % 5) * 2 - 4, 0, 10 + float(i / 5) * 3}, 1);
  auto& mini = scene->CreateObject("Map");
  mini.transform().SetPosition({0, 30, 12});
  mini.transform().SetRotation(math::Euler(90, 0, 0));
  auto& top = mini.AddComponent<Camera>();
  top.orthographic = true;
  top.orthographicSize = 20;
  top.depth = 1;
  top.rect = {0.7f, 0.6f, 0.3f, 0.4f};
  const auto& s = Frame();
  EXPECT_EQ(s.shadowCasters, 20);
  EXPECT_EQ(s.meshesDrawn, 40) << "both cameras see all twenty";
  EXPECT_EQ(s.instanceUploads, 1) << "the shadow map's and both cameras' copies in one upload";
}

TEST_F(RenderCulling, AnIntervalCameraShowsItsLastPictureUntilDue) {
  MeshRenderer& box = Box({0, 0, 0}, 2);
  auto& mini = scene->CreateObject("Map");
  mini.transform().SetPosition({0, 30, 0});
  mini.transform().SetRotation(math::Euler(90, 0, 0));
  auto& top = mini.AddComponent<Camera>();
  top.orthographic = true;
  top.orthographicSize = 6;
  top.depth = 1;
  top.clearFlags = Camera::ClearFlags::SolidColor;
  top.rect = {0.6f, 0.5f, 0.4f, 0.5f};
  const Camera::PixelRect r = top.pixelRect();

  Frame();
  const std::vector<uint8_t> direct = Pixels(r);
  top.redrawInterval = 0.1f;
  Frame();
  EXPECT_EQ(Pixels(r), direct) << "the cached picture is the one drawn straight to the screen";

  // At 60 frames a second and 0.1 s, the map draws on every sixth frame.
  int redraws = 0;
  for (int i = 0; i < 60; ++i) redraws += Frame().camerasDrawn - 1;
  EXPECT_NEAR(redraws, 10, 1);

  // Moved away, the box stays on the map until the next redraw, then leaves it.
  for (int i = 0; i < 10 && Frame().camerasDrawn != 2; ++i) {
  }
  box.transform().SetPosition({0, 0, 50});
  EXPECT_EQ(Frame().camerasDrawn, 1);
  EXPECT_EQ(Pixels(r), direct) << "not due yet: the last picture";
  for (int i = 0; i < 10 && Frame().camerasDrawn != 2; ++i) {
  }
  EXPECT_EQ(Pixels(r), direct) << "the frame that redraws the map still shows the picture before";
  EXPECT_EQ(Frame().camerasDrawn, 1);
  EXPECT_NE(Pixels(r), direct) << "redrawn without the box, shown from the next frame";

  // Back to every frame, the map follows at once.
  top.redrawInterval = 0;
  box.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(Frame().camerasDrawn, 2);
  EXPECT_EQ(Pixels(r), direct);
}

}  // namespace render_culling_test
}  // namespace tl
