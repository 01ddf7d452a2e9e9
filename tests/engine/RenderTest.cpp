// Draws a small scene offscreen and reads the picture back: the sky's gradient, the sun's light
// and shadow on boxes and the ground, and a particle effect must all show where they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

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

namespace tl {
namespace render_test {

constexpr int kWidth = 960, kHeight = 540;

struct Rgb {
  float r = 0, g = 0, b = 0;
  float Luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  float DistanceTo(const Color& c) const {
    return std::sqrt((r - c.r) * (r - c.r) + (g - c.g) * (g - c.g) + (b - c.b) * (b - c.b));
  }
};

struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  // Mean colour of the (2r+1)^2 pixels around (x, y), y counted from the bottom as screen points are.
  Rgb Around(float x, float y, int r = 3) const {
    Rgb sum;
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        int px = int(x) + dx, py = h - 1 - (int(y) + dy);
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const uint8_t* p = &rgba[(size_t(py) * size_t(w) + size_t(px)) * 4];
        sum.r += p[0] / 255.f;
        sum.g += p[1] / 255.f;
        sum.b += p[2] / 255.f;
        ++n;
      }
    if (n) sum = {sum.r / float(n), sum.g / float(n), sum.b / float(n)};
    return sum;
  }
};

class RenderSceneTest : public ::testing::Test {
 protected:
  const Color skyTop{0.12f, 0.32f, 0.82f, 1};
  const Color horizon{0.88f, 0.86f, 0.80f, 1};

  void SetUp() override {
    GraphicsOptions o = GraphicsOptions::Offscreen(kWidth, kHeight);
    std::string error;
    device = GraphicsDevice::Create(o, error);
    if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;

    Engine e;
    e.graphics = device.get();
    scene = std::make_unique<Scene>(e);
    world = &scene->AddService(std::make_unique<RenderWorld>(device.get()));
    auto& lib = world->materials();
    Material& sky = lib.Create("TestSky", "Sky");
    sky.SetColor("_SkyColor", skyTop);
    sky.SetColor("_HorizonColor", horizon);
    sky.SetColor("_GroundColor", {0.3f, 0.3f, 0.28f, 1});
    sky.SetFloat("_SunSize", 0.f);  // keep the sun out of the sampled sky
    lib.Create("Ground", "Lit").SetColor({0.50f, 0.55f, 0.38f, 1});
    lib.Create("Box", "Lit").SetColor({0.75f, 0.70f, 0.62f, 1});
    Material& fire = lib.Create("Fire", "Particle");
    fire.SetColor("_TintColor", {1.f, 0.5f, 0.15f, 1});
    fire.EnableKeyword("_ADDITIVE");

    auto& env = scene->CreateObject("Environment").AddComponent<RenderSettings>();
    env.SetSkyMaterial("TestSky");
    env.fogColor = horizon;  // the ground fades into the horizon
    env.fogStart = 30;
    env.fogEnd = 150;
    env.ambientColor = {0.45f, 0.48f, 0.55f, 1};

    // The sun comes from the left, in front and above.
    auto& sunObj = scene->CreateObject("Sun");
    sunObj.transform().SetRotation(math::LookRotation(-toLight));
    sunLight = &sunObj.AddComponent<Light>();
    sunLight->shadowStrength = 0.9f;

    auto& camObj = scene->CreateObject("Camera");
    camObj.tag = "MainCamera";
    camObj.transform().SetPosition({0, 4, -12});
    camObj.transform().LookAt({0, 1, 0});
    camera = &camObj.AddComponent<Camera>();

    auto& ground = scene->CreateObject("Ground").AddComponent<MeshRenderer>();
    ground.mesh = PrimitiveMesh::Plane;
    ground.size = {300, 1, 300};
    ground.materialName = "Ground";

    // Turned by 45 degrees: its left-front face looks at the sun, its right-front face away.
    auto& boxObj = scene->CreateObject("Box");
    boxObj.transform().SetPosition({0, 1, 0});
    boxObj.transform().SetRotation(math::Euler(0, 45, 0));
    box = &boxObj.AddComponent<MeshRenderer>();
    box->size = Vec3(2.f);
    box->materialName = "Box";

    // Company for the picture, clear of every spot the tests look at.
    lib.Create("Crate", "Lit").SetColor({0.55f, 0.40f, 0.25f, 1});
    auto& crate = scene->CreateObject("Crate");
    crate.transform().SetPosition({5, 0.75f, 4});
    crate.transform().SetRotation(math::Euler(0, 20, 0));
    auto& crateR = crate.AddComponent<MeshRenderer>();
    crateR.size = Vec3(1.5f);
    crateR.materialName = "Crate";
    ball = &scene->CreateObject("Ball").AddComponent<MeshRenderer>();
    ball->transform().SetPosition({-2.2f, 0.6f, 4});
    ball->mesh = PrimitiveMesh::Sphere;
    ball->size = Vec3(1.2f);
    ball->materialName = "Box";

    auto& fxObj = scene->CreateObject("Fire");
    fxObj.transform().SetPosition({-4.5f, 0.5f, -1});
    fxObj.transform().SetRotation(math::LookRotation(math::Up, math::Forward));
    fx = &fxObj.AddComponent<ParticleEffect>();
    fx->materialName = "Fire";
    fx->emissionRate = 30;
    fx->burstCount = 10;
    fx->startColor = {1, 1, 1, 0.4f};
    fx->startLifetime = 1.2f;
    fx->startSpeed = 2.5f;
    fx->startSize = 0.8f;
  }

  Picture Draw(int frames) {
    for (int i = 0; i < frames; ++i) scene->Frame(1.f / 30);
    Picture p;
    EXPECT_TRUE(device->ReadPixels(p.rgba, p.w, p.h));
    return p;
  }

  void Save(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / "treadline-render";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(device->SaveScreenshot((dir / name).string()));
  }

  const Vec3 toLight = math::Normalized({-0.6f, 0.7f, -0.4f});
  std::unique_ptr<GraphicsDevice> device;
  std::unique_ptr<Scene> scene;
  RenderWorld* world = nullptr;
  Light* sunLight = nullptr;
  Camera* camera = nullptr;
  MeshRenderer* box = nullptr;
  MeshRenderer* ball = nullptr;
  ParticleEffect* fx = nullptr;
};

TEST_F(RenderSceneTest, SkyShowsTheAuthoredGradientFromHorizonToZenith) {
  Picture p = Draw(2);
  Save("scene.png");
  // Where the camera sees level with its eye, far away: the horizon.
  Vec3 fwd = camera->transform().forward();
  Vec3 level = math::Normalized({fwd.x, 0, fwd.z});
  Vec3 h = camera->WorldToScreenPoint(camera->transform().position() + level * 900.f);
  ASSERT_GT(h.y, 0);
  ASSERT_LT(h.y, kHeight - 40);
  // Each row above the horizon shows horizon -> zenith by the view ray's height: mix by
  // pow(y, exponent), as the sky material is authored.
  const float exponent = world->materials().Find("TestSky")->GetFloat("_Exponent");
  for (float y : {h.y + 4, (h.y + kHeight) * 0.5f, float(kHeight - 4)}) {
    Vec3 dir = camera->ScreenPointToRay(Vec2(kWidth * 0.2f, y)).direction;
    float t = std::pow(std::max(dir.y, 0.f), exponent);
    Color want = Color::Lerp(horizon, skyTop, t);
    Rgb got = p.Around(kWidth * 0.2f, y, 1);
    EXPECT_LT(got.DistanceTo(want), 0.05f) << "row " << y << ": " << got.r << " " << got.g << " " << got.b;
  }
  Rgb atHorizon = p.Around(kWidth * 0.2f, h.y + 4), atTop = p.Around(kWidth * 0.2f, kHeight - 4);
  EXPECT_GT(atTop.b - atTop.r, atHorizon.b - atHorizon.r + 0.2f) << "the top must be bluer than the horizon";
}

TEST_F(RenderSceneTest, TheSunShowsAsADiscWhereItsLightComesFromAndNotWithoutASize) {
  Material* sky = world->materials().Find("TestSky");
  camera->transform().LookAt(camera->transform().position() + toLight);
  Vec3 sun = camera->WorldToScreenPoint(camera->transform().position() + toLight * 900.f);
  ASSERT_GT(sun.z, 0.f);
  // Away from the disc, by five of its sizes, over the same height of sky.
  const Vec3 right = math::Normalized(glm::cross(math::Up, toLight));
  Vec3 aside = camera->WorldToScreenPoint(camera->transform().position() +
                                          math::Normalized(toLight + right * std::tan(0.5f)) * 900.f);
  sky->SetFloat("_SunSize", 0.f);
  Picture without = Draw(1);
  sky->SetFloat("_SunSize", 0.1f);
  Picture with = Draw(1);
  const Rgb disc = with.Around(sun.x, sun.y, 1), plain = without.Around(sun.x, sun.y, 1);
  EXPECT_GT(disc.Luma(), plain.Luma() + 0.25f) << plain.Luma() << " -> " << disc.Luma();
  const Rgb asideWith = with.Around(aside.x, aside.y, 1), asideWithout = without.Around(aside.x, aside.y, 1);
  EXPECT_LT(asideWith.DistanceTo({asideWithout.r, asideWithout.g, asideWithout.b, 1}), 0.08f);
  // Without a size the sky is its gradient alone: not the sun's colour, and nowhere black.
  Vec3 dir = camera->ScreenPointToRay(Vec2(sun.x, sun.y)).direction;
  Color gradient = Color::Lerp(horizon, skyTop, std::pow(std::max(dir.y, 0.f), sky->GetFloat("_Exponent")));
  EXPECT_LT(plain.DistanceTo(gradient), 0.05f) << plain.r << " " << plain.g << " " << plain.b;
}

TEST_F(RenderSceneTest, FaceTowardsTheSunIsBrighterThanFaceAway) {
  Picture p = Draw(2);
  Vec3 c = box->transform().position();
  Vec3 litN = box->transform().rotation() * Vec3(0, 0, -1);  // faces left-front, towards the sun
  Vec3 darkN = box->transform().rotation() * Vec3(1, 0, 0);   // faces right-front, away
  ASSERT_GT(glm::dot(litN, toLight), 0.5f);
  ASSERT_LT(glm::dot(darkN, toLight), 0.f);
  Vec3 litS = camera->WorldToScreenPoint(c + litN * 1.f);
  Vec3 darkS = camera->WorldToScreenPoint(c + darkN * 1.f);
  float lit = p.Around(litS.x, litS.y).Luma(), dark = p.Around(darkS.x, darkS.y).Luma();
  EXPECT_GT(lit, dark + 0.2f) << "lit " << lit << " dark " << dark;
  EXPECT_GT(dark, 0.1f) << "ambient light must still reach the face away from the sun";
}

TEST_F(RenderSceneTest, BoxCastsItsShadowOnTheGroundAwayFromTheSun) {
  Picture p = Draw(2);
  // The ground point that the sun sees just behind the box's top, and one as far off in the open.
  Vec3 top = box->transform().position() + Vec3(0, 0.9f, 0);
  Vec3 shadowed = top - toLight * (top.y / toLight.y);
  Vec3 open = shadowed + Vec3(-5.f, 0, -1.f);
  Vec3 s = camera->WorldToScreenPoint(shadowed), o = camera->WorldToScreenPoint(open);
  float inShadow = p.Around(s.x, s.y).Luma(), inSun = p.Around(o.x, o.y).Luma();
  EXPECT_LT(inShadow, inSun - 0.15f) << "shadow " << inShadow << " sun " << inSun;

  // With shadows off the same spot is lit like the open ground.
  sunLight->shadows = false;
  Picture q = Draw(1);
  EXPECT_NEAR(q.Around(s.x, s.y).Luma(), q.Around(o.x, o.y).Luma(), 0.06f);
}

TEST_F(RenderSceneTest, ParticlesShowWhilePlayingAndGoWhenCleared) {
  Picture with = Draw(20);
  Save("scene-particles.png");
  ASSERT_GT(fx->particleCount(), 20);
  Vec3 at = camera->WorldToScreenPoint(fx->transform().position() + Vec3(0, 1.2f, 0));
  fx->Stop();
  fx->Clear();
  Picture without = Draw(1);
  Save("scene-no-particles.png");
  // Additive fire brightens what lies behind it, strongest in red.
  Rgb a = with.Around(at.x, at.y, 6), b = without.Around(at.x, at.y, 6);
  EXPECT_GT(a.r, b.r + 0.15f) << a.r << " vs " << b.r;
  EXPECT_GT(a.r - b.r, a.b - b.b);
}

TEST_F(RenderSceneTest, EmissionGlowsOnlyWhileItsKeywordIsOn) {
  Material* own = box->material();
  own->SetColor("_EmissionColor", {0.8f, 0.1f, 0.0f, 1});
  Vec3 darkN = box->transform().rotation() * Vec3(1, 0, 0);  // the face away from the sun
  Vec3 at = camera->WorldToScreenPoint(box->transform().position() + darkN);
  Rgb off = Draw(1).Around(at.x, at.y);
  own->EnableKeyword("_EMISSION");
  Rgb on = Draw(1).Around(at.x, at.y);
  EXPECT_GT(on.r, off.r + 0.5f) << off.r << " -> " << on.r;
  EXPECT_NEAR(on.b, off.b, 0.03f);
  own->DisableKeyword("_EMISSION");
  EXPECT_NEAR(Draw(1).Around(at.x, at.y).r, off.r, 0.02f);
}

TEST_F(RenderSceneTest, MainTextureOffsetScrollsTheTexture) {
  // Plates repeat four times per tile along v: a quarter tile looks the same, an eighth does not.
  Material* own = box->material();
  own->SetMainTexture("tread");
  Vec3 litN = box->transform().rotation() * Vec3(0, 0, -1);
  Vec3 at = camera->WorldToScreenPoint(box->transform().position() + litN);
  auto face = [&](const Vec2& offset) {
    own->mainTextureOffset = offset;
    Picture p = Draw(1);
    std::vector<float> rows;
    for (int dy = -20; dy <= 20; dy += 2) rows.push_back(p.Around(at.x, at.y + float(dy), 1).Luma());
    return rows;
  };
  auto diff = [](const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size(); ++i) d += std::fabs(a[i] - b[i]);
    return d / float(a.size());
  };
  auto base = face({0, 0});
  EXPECT_GT(diff(base, face({0, 0.125f})), 0.05f) << "half a plate moves the stripes";
  EXPECT_LT(diff(base, face({0, 0.25f})), 0.02f) << "a whole plate brings them back";
  EXPECT_EQ(box->sharedMaterial()->mainTextureOffset, Vec2(0, 0)) << "the shared material is untouched";
}

TEST_F(RenderSceneTest, AGlossyMaterialShowsTheSunsHighlightAndADullOneDoesNot) {
  // The ball's highlight lies where its normal is halfway between the sun and the camera.
  Material* own = ball->material();
  const Vec3 centre(-2.2f, 0.6f, 4), eye = camera->transform().position();
  const Vec3 half = math::Normalized(toLight + math::Normalized(eye - centre));
  Vec3 at = camera->WorldToScreenPoint(centre + half * 0.6f);
  own->SetFloat("_Glossiness", 0.5f);
  float glossy = Draw(1).Around(at.x, at.y, 1).Luma();
  own->SetFloat("_Glossiness", 0.f);
  float dull = Draw(1).Around(at.x, at.y, 1).Luma();
  EXPECT_GT(glossy, dull + 0.1f) << dull << " -> " << glossy;
  // Beside the highlight, a quarter of the ball's radius away, gloss changes little.
  Vec3 aside = camera->WorldToScreenPoint(centre + math::Normalized(half + Vec3(0, -0.6f, 0)) * 0.6f);
  own->SetFloat("_Glossiness", 0.5f);
  float glossyAside = Draw(1).Around(aside.x, aside.y, 1).Luma();
  own->SetFloat("_Glossiness", 0.f);
  EXPECT_LT(glossyAside - Draw(1).Around(aside.x, aside.y, 1).Luma(), 0.05f);
}

TEST_F(RenderSceneTest, AMaterialOnTheWhiteTextureLooksAsIfItsTextureWereLookedUp) {
  // A material on "white" is drawn without its texture lookup; a name the library does not know
  // falls back to the same white image but is looked up. The two pictures must not differ:
  // lighting, highlight, shadow and fog are the same sums either way. (The fire's particles move
  // between frames, so they are cleared.)
  fx->Stop();
  fx->Clear();
  for (const char* name : {"Ground", "Box", "Crate"}) world->materials().Find(name)->SetMainTexture("white");
  Picture plain = Draw(1);
  for (const char* name : {"Ground", "Box", "Crate"}) {
    Material* m = world->materials().Find(name);
    m->SetMainTexture("no-such-texture");
    ASSERT_TRUE(m->samplesMainTexture()) << name;
  }
  Picture looked = Draw(1);
  ASSERT_EQ(plain.rgba.size(), looked.rgba.size());
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i < plain.rgba.size(); ++i) {
    int d = std::abs(int(plain.rgba[i]) - int(looked.rgba[i]));
    worst = std::max(worst, d);
    if (d > 1) ++differing;
  }
  EXPECT_LE(worst, 1) << "a channel differs by more than rounding";
  EXPECT_EQ(differing, 0u);
  // And a real texture does change the picture, so the comparison above can tell them apart.
  world->materials().Find("Ground")->SetMainTexture("checker");
  Picture checker = Draw(1);
  size_t changed = 0;
  for (size_t i = 0; i < plain.rgba.size(); ++i) changed += std::abs(int(plain.rgba[i]) - int(checker.rgba[i])) > 8;
  EXPECT_GT(changed, plain.rgba.size() / 20);
}

TEST_F(RenderSceneTest, FogTurnsFarGroundIntoTheFogColour) {
  auto* env = scene->FindFirst<RenderSettings>();
  env->fogColor = {0.9f, 0.2f, 0.9f, 1};  // a colour nothing else in the scene has
  env->fogStart = 5;
  env->fogEnd = 25;
  Vec3 nearP = camera->WorldToScreenPoint({-2, 0, -8}), farP = camera->WorldToScreenPoint({-6, 0, 16});
  ASSERT_GT(farP.z, 25.f);
  env->fog = false;
  Rgb clear = Draw(1).Around(farP.x, farP.y);
  env->fog = true;
  Picture p = Draw(1);
  EXPECT_LT(p.Around(farP.x, farP.y).DistanceTo(env->fogColor), 0.05f);
  EXPECT_GT(p.Around(nearP.x, nearP.y).DistanceTo(env->fogColor), 0.3f);
  EXPECT_GT(clear.DistanceTo(env->fogColor), 0.5f);
}

TEST_F(RenderSceneTest, EveryFogModeFadesTheGroundByItsFormulaAtEveryDepth) {
  // The fog's terms are worked out per corner of the ground's large triangles and interpolated:
  // only terms that are exact there may be, so every depth must show the formula's own fade.
  auto* env = scene->FindFirst<RenderSettings>();
  env->fogColor = {0.9f, 0.2f, 0.9f, 1};  // a colour nothing else in the scene has
  using Mode = RenderSettings::FogMode;
  struct Case {
    Mode mode;
    float density, start, end;
  };
  const Case cases[] = {{Mode::Linear, 0.f, 6.f, 40.f},
                        {Mode::Linear, 0.f, 0.f, 200.f},
                        {Mode::Exponential, 0.06f, 0.f, 0.f},
                        {Mode::ExponentialSquared, 0.05f, 0.f, 0.f}};
  const Vec3 spots[] = {{-1.5f, 0, -7}, {-3, 0, 0}, {-4, 0, 8}, {-6, 0, 16}, {-9, 0, 30}};
  env->fog = false;
  Picture clear = Draw(1);
  env->fog = true;
  for (const Case& c : cases) {
    env->fogMode = c.mode;
    env->fogDensity = c.density;
    env->fogStart = c.start;
    env->fogEnd = c.end;
    Picture p = Draw(1);
    for (const Vec3& spot : spots) {
      const Vec3 at = camera->WorldToScreenPoint(spot);
      const float d = at.z, f = c.density * d;
      const float shows = c.mode == Mode::Linear ? std::clamp((c.end - d) / (c.end - c.start), 0.f, 1.f)
                          : c.mode == Mode::Exponential ? std::exp(-f)
                                                          : std::exp(-f * f);
      const Rgb bare = clear.Around(at.x, at.y, 0), seen = p.Around(at.x, at.y, 0);
      const Rgb want{env->fogColor.r + (bare.r - env->fogColor.r) * shows,
                     env->fogColor.g + (bare.g - env->fogColor.g) * shows,
                     env->fogColor.b + (bare.b - env->fogColor.b) * shows};
      EXPECT_LT(std::max({std::abs(seen.r - want.r), std::abs(seen.g - want.g), std::abs(seen.b - want.b)}), 2.5f / 255)
          << "mode " << int(c.mode) << " at depth " << d << ": shows " << shows;
    }
  }
}

TEST_F(RenderSceneTest, LinesAndTrailsAreDrawnWhereTheyRun) {
  // A green line across the sky, and a trail dragged along the ground in front of the box.
  auto& line = scene->CreateObject("Laser").AddComponent<LineRenderer>();
  line.positions = {{-6, 3.5f, 2}, {6, 3.5f, 2}};
  line.width = 0.3f;
  line.color = {0.1f, 1, 0.1f, 1};
  auto& dragged = scene->CreateObject("Skid");
  auto& trail = dragged.AddComponent<TrailRenderer>();
  trail.alignment = TrailRenderer::Alignment::Flat;
  trail.width = 0.8f;
  trail.time = 10;
  trail.color = {0.05f, 0.05f, 0.6f, 1};
  for (int i = 0; i <= 20; ++i) {
    dragged.transform().SetPosition({-4.f + 0.4f * float(i), 0.02f, -4});
    scene->Frame(1.f / 30);
  }
  Picture p = Draw(1);
  Save("scene-lines.png");
  Vec3 onLine = camera->WorldToScreenPoint({3, 3.5f, 2}), onTrail = camera->WorldToScreenPoint({-1, 0, -4});
  Rgb l = p.Around(onLine.x, onLine.y, 1), t = p.Around(onTrail.x, onTrail.y, 2);
  EXPECT_GT(l.g, l.r + 0.5f) << l.r << " " << l.g << " " << l.b;
  EXPECT_GT(t.b, t.r + 0.3f) << t.r << " " << t.g << " " << t.b;
  // Off the trail's path the ground is untouched.
  Rgb beside = p.Around(onTrail.x, camera->WorldToScreenPoint({-1, 0, -6}).y, 2);
  EXPECT_LT(beside.b, beside.g);
}

TEST_F(RenderSceneTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  // A minimap camera in the top-right corner, from above, with a flat background.
  auto& mini = scene->CreateObject("Minimap");
  mini.transform().SetPosition({0, 30, 0});
  mini.transform().SetRotation(math::Euler(90, 0, 0));
  Camera& top = mini.AddComponent<Camera>();
  top.rect = {0.75f, 0.7f, 0.25f, 0.3f};
  top.depth = 1;
  top.orthographic = true;
  top.orthographicSize = 4;
  top.clearFlags = Camera::ClearFlags::SolidColor;
  top.backgroundColor = {1, 0, 1, 1};
  Picture p = Draw(1);
  Save("scene-minimap.png");
  Camera::PixelRect r = top.pixelRect();
  // Its centre shows the box from above (lit top face), its corner the ground: none of it is
  // the main view's sky, and none of the main view spills over the corner.
  Rgb centre = p.Around(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
  EXPECT_LT(centre.DistanceTo({0.75f, 0.70f, 0.62f, 1}), 0.35f);
  Rgb outside = p.Around(float(r.x) - 8, float(r.y + r.height) - 8);
  EXPECT_GT(outside.DistanceTo({0.50f, 0.55f, 0.38f, 1}) + outside.DistanceTo({1, 0, 1, 1}), 0.2f);
  // A lower depth draws first: behind the main view it would be painted over.
  top.depth = -1;
  Picture q = Draw(1);
  EXPECT_GT(q.Around(r.x + r.width * 0.5f, r.y + r.height * 0.5f).DistanceTo({centre.r, centre.g, centre.b, 1}), 0.05f);
}

TEST(RenderGraphicsDeviceTest, WithoutADisplayCreateSaysWhyInsteadOfCrashing) {
  GraphicsOptions o;
  o.videoDriver = "no-such-video-driver";
  std::string error;
  auto device = GraphicsDevice::Create(o, error);
  EXPECT_EQ(device, nullptr);
  EXPECT_NE(error.find("display"), std::string::npos) << error;
}

TEST(RenderGraphicsDeviceTest, NullDeviceHasNoGlAndSceneStillRuns) {
  GraphicsOptions o;
  o.windowed = false;
  std::string error;
  auto device = GraphicsDevice::Create(o, error);
  ASSERT_NE(device, nullptr) << error;
  EXPECT_FALSE(device->HasGl());
  EXPECT_EQ(device->width(), 1280);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(device->ReadPixels(px, w, h));
  EXPECT_FALSE(device->SaveScreenshot("/nonexistent/never.png"));

  Engine e;
  e.graphics = device.get();
  Scene scene(e);
  auto& world = scene.AddService(std::make_unique<RenderWorld>(device.get()));
  auto& cam = scene.CreateObject("Camera").AddComponent<Camera>();
  scene.CreateObject("Box").AddComponent<MeshRenderer>();
  scene.Frame(1.f / 60);
  EXPECT_EQ(world.framesDrawn(), 0);
  EXPECT_EQ(cam.pixelRect().width, 1280);
  device->OnResize(800, 600);
  EXPECT_EQ(cam.pixelRect().width, 800);
  EXPECT_EQ(cam.pixelRect().height, 600);
}

}  // namespace render_test
}  // namespace tl
