// Frames per second of the renderer at 1280 x 720, offscreen: a battlefield of 300 lit objects
// (tanks, crates, rocks, trees) with the game scene's sun, shadows and fog, its minimap camera
// (redrawn at 10 Hz), sky, and 500 live particles in smoke, fire and dust, under the game's HUD.
// Also counts heap allocations per frame, which must be zero once warmed up.
// Run: build-xxx/RenderBench [--benchmark_filter=...]; set TL_BENCH_SHOT=path.png for a picture.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

// Every allocation of this program counts, so that a frame that allocates shows up.
#include "bench/HeapCounter.h"

namespace tl {
namespace {

MeshRenderer& Part(Scene& s, Transform* parent, PrimitiveMesh mesh, const Vec3& pos, const Vec3& size,
                   const char* material, const Vec3& euler = Vec3(0.f)) {
  auto& obj = s.CreateObject("part", parent);
  obj.transform().SetLocalPosition(pos);
  obj.transform().SetLocalRotation(math::Euler(euler));
  auto& r = obj.AddComponent<MeshRenderer>();
  r.mesh = mesh;
  r.size = size;
  r.materialName = material;
  return r;
}

// A tank of 8 parts: hull, glacis, two treads, turret, mantlet, barrel, hatch.
int Tank(Scene& s, const Vec3& at, float yaw, const char* paint) {
  auto& root = s.CreateObject("tank");
  root.transform().SetPosition(at);
  root.transform().SetRotation(math::Euler(0, yaw, 0));
  Transform* t = &root.transform();
  Part(s, t, PrimitiveMesh::Box, {0, 0.75f, 0}, {2.4f, 0.7f, 4.2f}, paint);
  Part(s, t, PrimitiveMesh::Box, {0, 0.9f, 2.05f}, {2.2f, 0.5f, 0.6f}, paint, {-30, 0, 0});
  for (float side : {-1.f, 1.f}) Part(s, t, PrimitiveMesh::Box, {side * 1.35f, 0.45f, 0}, {0.7f, 0.9f, 4.6f}, "Tread");
  auto& turret = s.CreateObject("turret", t);
  turret.transform().SetLocalPosition({0, 1.35f, -0.2f});
  turret.transform().SetLocalRotation(math::Euler(0, yaw * 0.7f, 0));
  Transform* tt = &turret.transform();
  Part(s, tt, PrimitiveMesh::Cylinder, {0, 0, 0}, {1.9f, 0.55f, 1.9f}, paint);
  Part(s, tt, PrimitiveMesh::Box, {0, 0.05f, 1.0f}, {0.7f, 0.45f, 0.5f}, "TankDark");
  Part(s, tt, PrimitiveMesh::Cylinder, {0, 0.05f, 2.3f}, {0.18f, 2.6f, 0.18f}, "Metal", {90, 0, 0});
  Part(s, tt, PrimitiveMesh::Cylinder, {0.4f, 0.32f, -0.3f}, {0.5f, 0.12f, 0.5f}, "TankDark");
  return 8;
}

struct Battlefield {
  int objects = 0;
  std::vector<ParticleEffect*> effects;
  Camera* camera = nullptr;
};

ParticleEffect& Effect(Scene& s, const Vec3& at, const char* material, float rate, float life, float speed, float size,
                       float gravity, int capacity) {
  auto& obj = s.CreateObject("fx");
  obj.transform().SetPosition(at);
  obj.transform().SetRotation(math::LookRotation(math::Up, math::Forward));
  auto& e = obj.AddComponent<ParticleEffect>();
  e.materialName = material;
  e.emissionRate = rate;
  e.startLifetime = life;
  e.startSpeed = speed;
  e.startSize = size;
  e.gravity = gravity;
  e.maxParticles = capacity;
  e.endSize = 2.2f;
  e.drag = 0.4f;
  e.startColor = {1, 1, 1, 0.6f};
  return e;
}

Battlefield Build(Scene& s) {
  Battlefield b;
  auto& env = s.CreateObject("Environment").AddComponent<RenderSettings>();
  // The game scene's sun and fog.
  env.fogStart = 90;
  env.fogEnd = 420;
  env.fogColor = {0.78f, 0.82f, 0.86f, 1};
  env.ambientColor = {0.5f, 0.53f, 0.6f, 1};

  auto& sun = s.CreateObject("Sun");
  sun.transform().SetRotation(math::Euler(42, -35, 0));
  auto& light = sun.AddComponent<Light>();
  light.color = {1.f, 0.96f, 0.88f, 1};
  light.intensity = 1.15f;
  light.shadows = true;
  light.shadowStrength = 0.75f;
  light.shadowDistance = 90;

  auto& cam = s.CreateObject("Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0, 6, -15});
  cam.transform().LookAt({0, 1, 10});
  b.camera = &cam.AddComponent<Camera>();
  b.camera->farClipPlane = 900;
  b.camera->fieldOfView = 55;

  // The game's minimap: an orthographic camera over the tank in the top-right corner.
  auto& mini = s.CreateObject("Minimap");
  mini.transform().SetPosition({0, 80, 0});
  mini.transform().SetRotation(math::Euler(90, 0, 0));
  auto& miniCam = mini.AddComponent<Camera>();
  miniCam.orthographic = true;
  miniCam.orthographicSize = 60;
  miniCam.depth = 2;
  miniCam.clearFlags = Camera::ClearFlags::SolidColor;
  miniCam.backgroundColor = {0.2f, 0.25f, 0.2f, 1};
  miniCam.rect = {0.8153f, 0.6556f, 0.1688f, 0.3f};
  miniCam.nearClipPlane = 1;
  miniCam.farClipPlane = 300;
  miniCam.redrawInterval = 0.1f;  // as the game's: 10 Hz

  auto& ground = s.CreateObject("Ground").AddComponent<MeshRenderer>();
  ground.mesh = PrimitiveMesh::Plane;
  ground.size = {800, 1, 800};
  ground.materialName = "Ground";
  ground.castShadows = false;
  ground.material()->mainTextureScale = {160, 160};

  Random rnd(7);
  // The player's tank up front, a column of enemies beyond.
  b.objects += Tank(s, {0, 0, 0}, 10, "TankGreen");
  for (int i = 0; i < 13; ++i)
    b.objects += Tank(s, {rnd.Range(-40.f, 40.f), 0, rnd.Range(18.f, 110.f)}, rnd.Range(150.f, 210.f),
                      i % 3 ? "EnemySand" : "TankDark");
  // Crates in piles of one to three: two side by side, the third on top.
  const Vec3 pile[] = {{0, 0.6f, 0}, {1.3f, 0.6f, 0.2f}, {0.65f, 1.8f, 0.1f}};
  while (b.objects < 170) {
    Vec3 p{rnd.Range(-50.f, 50.f), 0, rnd.Range(6.f, 120.f)};
    int n = rnd.Range(1, 4);
    for (int k = 0; k < n; ++k, ++b.objects)
      Part(s, nullptr, PrimitiveMesh::Box, p + pile[k], Vec3(1.2f), "Crate", {0, rnd.Range(-10.f, 10.f), 0});
  }
  // Rocks and trees to the sides.
  while (b.objects < 300) {
    float side = rnd.Value() < 0.5f ? -1.f : 1.f;
    Vec3 p{side * rnd.Range(12.f, 90.f), 0, rnd.Range(-10.f, 200.f)};
    if (rnd.Value() < 0.4f) {
      float r = rnd.Range(0.8f, 2.5f);
      Part(s, nullptr, PrimitiveMesh::Sphere, p + Vec3(0, r * 0.3f, 0), Vec3(r * 1.6f, r, r * 1.3f), "Concrete",
           {0, rnd.Range(0.f, 180.f), 0});
      ++b.objects;
    } else {
      float h = rnd.Range(4.f, 8.f);
      Part(s, nullptr, PrimitiveMesh::Cylinder, p + Vec3(0, h * 0.25f, 0), {0.5f, h * 0.5f, 0.5f}, "Burned");
      Part(s, nullptr, PrimitiveMesh::Cone, p + Vec3(0, h * 0.65f, 0), {h * 0.5f, h * 0.8f, h * 0.5f}, "TankGreen");
      b.objects += 2;
    }
  }

  // 500 particles in steady state: rate x lifetime per effect.
  b.effects.push_back(&Effect(s, {14, 0.5f, 40}, "Smoke", 50, 3.f, 2.5f, 1.6f, -0.05f, 200));
  b.effects.push_back(&Effect(s, {14, 0.5f, 40}, "Fire", 60, 1.f, 2.0f, 1.2f, -0.1f, 90));
  b.effects.push_back(&Effect(s, {-18, 0.5f, 70}, "Smoke", 50, 3.f, 2.5f, 2.0f, -0.05f, 200));
  b.effects.push_back(&Effect(s, {-18, 0.5f, 70}, "Fire", 60, 1.f, 2.0f, 1.4f, -0.1f, 90));
  auto& dust = Effect(s, {0, 0.2f, -2.4f}, "Dust", 50, 1.6f, 1.f, 1.2f, 0.02f, 100);
  dust.shapeAngle = 60;
  b.effects.push_back(&dust);

  // Skid marks behind the tank and a laser from a far tower.
  for (float x : {-1.35f, 1.35f}) {
    auto& tr = s.CreateObject("skid");
    tr.transform().SetPosition({x, 0.02f, -2.3f});
    auto& trail = tr.AddComponent<TrailRenderer>();
    trail.materialName = "SkidMark";
    trail.alignment = TrailRenderer::Alignment::Flat;
    trail.width = 0.7f;
    trail.time = 5;
  }
  auto& laser = s.CreateObject("laser").AddComponent<LineRenderer>();
  laser.materialName = "Laser";
  laser.positions = {{-30, 6, 90}, {0, 1.4f, 2}};
  laser.width = 0.08f;
  return b;
}

// One widget of the HUD: a rectangle anchored at `anchor`, with an image and, if given, a label.
SceneObject& Widget(Scene& s, Transform& parent, Vec2 anchor, Vec2 pos, Vec2 size, Color color, ImageShape shape,
                    const char* label = nullptr) {
  auto& o = s.CreateObject("widget", &parent);
  auto& rt = o.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = anchor;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  auto& img = o.AddComponent<Image>();
  img.color = color;
  img.shape = shape;
  if (label) {
    auto& t = s.CreateObject("label", &o.transform());
    auto& trt = t.AddComponent<RectTransform>();
    trt.sizeDelta = size;
    auto& text = t.AddComponent<Text>();
    text.text = label;
    text.fontSize = 24;
    text.color = {1, 1, 1, 1};
    text.alignment = TextAnchor::MiddleCenter;
    text.bold = true;
  }
  return o;
}

// The game's HUD as it stands in play: coins, health bar, kill marks, minimap frame, crosshair,
// joystick, fire button with its draining reload cover, view button.
Image& BuildHud(Scene& s) {
  auto& canvasObj = s.CreateObject("HUD");
  canvasObj.AddComponent<Canvas>();
  Transform& c = canvasObj.transform();
  Color dark{0.06f, 0.07f, 0.08f, 0.72f};
  Widget(s, c, {0, 1}, {130, -40}, {220, 52}, dark, ImageShape::Rounded, "350");
  auto& bar = Widget(s, c, {0, 1}, {190, -95}, {340, 34}, dark, ImageShape::Rounded);
  auto& fill = Widget(s, bar.transform(), {0.5f, 0.5f}, {0, 0}, {330, 26}, {0.2f, 0.85f, 0.25f, 1}, ImageShape::Rounded);
  fill.GetComponent<Image>()->type = ImageType::Filled;
  fill.GetComponent<Image>()->fillAmount = 0.7f;
  auto& row = Widget(s, c, {0.5f, 1}, {0, -40}, {640, 50}, {0, 0, 0, 0}, ImageShape::Rectangle);
  row.AddComponent<HorizontalLayoutGroup>().spacing = 6;
  for (int i = 0; i < 8; ++i) {
    auto& mark = Widget(s, row.transform(), {0.5f, 0.5f}, {0, 0}, {42, 42}, {1, 1, 1, 0.85f}, ImageShape::Ellipse);
    mark.GetComponent<Image>()->outlineWidth = 4;
    if (i < 3) Widget(s, mark.transform(), {0.5f, 0.5f}, {0, 0}, {30, 30}, {0.95f, 0.25f, 0.15f, 1}, ImageShape::Ellipse);
  }
  Widget(s, c, {1, 1}, {-130, -130}, {236, 236}, {0.9f, 0.9f, 0.9f, 0.9f}, ImageShape::Rounded)
      .GetComponent<Image>()->outlineWidth = 4;
  Widget(s, c, {0.5f, 0.5f}, {0, 40}, {54, 54}, {1, 1, 1, 0.95f}, ImageShape::Ellipse).GetComponent<Image>()->outlineWidth = 3;
  auto& ring = Widget(s, c, {0, 0}, {300, 250}, {200, 200}, {1, 1, 1, 0.35f}, ImageShape::Ellipse);
  ring.GetComponent<Image>()->outlineWidth = 6;
  Widget(s, ring.transform(), {0.5f, 0.5f}, {40, 60}, {84, 84}, {1, 1, 1, 0.7f}, ImageShape::Ellipse);
  auto& fire = Widget(s, c, {1, 0}, {-130, 130}, {170, 170}, {0.85f, 0.2f, 0.15f, 0.9f}, ImageShape::Ellipse, "FIRE");
  auto& cover = Widget(s, fire.transform(), {0.5f, 0.5f}, {0, 0}, {170, 170}, {0, 0, 0, 0.6f}, ImageShape::Ellipse);
  Image& coverImage = *cover.GetComponent<Image>();
  coverImage.type = ImageType::Filled;
  coverImage.fillMethod = FillMethod::Radial360;
  Widget(s, c, {1, 0}, {-330, 70}, {140, 80}, {0.2f, 0.24f, 0.28f, 0.9f}, ImageShape::Rounded, "VIEW");
  return coverImage;
}

int LiveParticles(const Battlefield& b) {
  int n = 0;
  for (auto* e : b.effects) n += e->particleCount();
  return n;
}

void BM_RenderBattlefield(benchmark::State& state) {
  GraphicsOptions o = GraphicsOptions::Offscreen(1280, 720);
  o.samples = int(state.range(0));
  std::string error;
  auto device = GraphicsDevice::Create(o, error);
  if (!device) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  Engine e;
  e.graphics = device.get();
  Scene scene(e);
  auto& world = scene.AddService(std::make_unique<RenderWorld>(device.get()));
  AddUi(scene);
  if (!world.materials().LoadFile(RenderWorld::DefaultMaterialsPath(), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Battlefield b = Build(scene);
  scene.FindFirst<Light>()->shadows = state.range(1) != 0;
  // The HUD, drawn in the Gui stage on top of the 3D frame, so the figure is the game's whole
  // frame; the reload cover drains every frame as it does after a shot.
  Image& reloadCover = BuildHud(scene);

  // Warm up: particles reach their steady count, skid marks their length, textures upload.
  // Each frame is finished, or a software rasteriser would still be drawing the warm-up while
  // the measured frames run.
  for (int i = 0; i < 240; ++i) {
    scene.Frame(1.f / 60);
    glFinish();
    device->Present();
  }
  if (const char* shot = std::getenv("TL_BENCH_SHOT")) {
    scene.Frame(1.f / 60);
    device->SaveScreenshot(shot);
    device->Present();
  }

  long allocsBefore = bench::heapAllocations.load();
  long particles = 0;
  for (auto _ : state) {
    reloadCover.fillAmount = reloadCover.fillAmount <= 0 ? 1.f : reloadCover.fillAmount - 0.005f;
    scene.Frame(1.f / 60);
    glFinish();  // count the GPU's work, not only its queueing
    device->Present();
    particles += LiveParticles(b);
  }
  long allocs = bench::heapAllocations.load() - allocsBefore;
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["objects"] = double(b.objects);
  state.counters["particles"] = double(particles) / double(std::max<int64_t>(1, state.iterations()));
  state.counters["allocs/frame"] = double(allocs) / double(std::max<int64_t>(1, state.iterations()));
  state.SetLabel(device->rendererName());
}
// The game's settings first (automatic multisampling: none on a software rasteriser, the game's
// shadows),
// then 4x multisampling forced, then the cheapest picture, for comparison.
BENCHMARK(BM_RenderBattlefield)
    ->ArgNames({"msaa", "shadows"})
    ->Args({-1, 1})
    ->Args({4, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace
}  // namespace tl

BENCHMARK_MAIN();
