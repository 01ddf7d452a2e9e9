// What the scene's renderer knows: which components take part (enabled ones, until disabled,
// deactivated or destroyed), the scene's sun and settings, and the authored type names.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/FieldCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/LoadContext.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWorld.h"

namespace tl {
namespace render_world_test {

// Checks the renderer's bookkeeping without a graphics device: each RenderWorld here is made
// without one, and nothing is read back as pixels. Components added to a scene's objects show up
// in the scene's RenderWorld, and the tests change the components, then ask the world what it now
// holds. The later tests follow authored data instead, from registered type and field names
// through ReadField into a component, and from the material list into the library. Component types
// must be registered before they are looked up by name.
TEST(RenderWorldTest, RenderersTakePartWhileEnabledOnAnActiveObject) {
  Scene scene;
  auto& world = scene.AddService(std::make_unique<RenderWorld>());
  auto& parent = scene.CreateObject("tank");
  auto& child = scene.CreateObject("hull", &parent.transform());
  auto& r = child.AddComponent<MeshRenderer>();
  // Exactly one entry is required, so a renderer listed twice after being enabled again fails just
  // like a missing one.
  auto has = [&] { return std::count(world.meshRenderers().begin(), world.meshRenderers().end(), &r) == 1; };
  EXPECT_TRUE(has());
  r.SetEnabled(false);
  EXPECT_FALSE(has());
  r.SetEnabled(true);
  EXPECT_TRUE(has());
  parent.SetActive(false);
  EXPECT_FALSE(has()) << "an inactive parent hides its children";
  parent.SetActive(true);
  EXPECT_TRUE(has());
  scene.Destroy(parent);
  scene.Frame(1.f / 60);
  // The child goes with its destroyed parent, so the list is checked for being empty instead of
  // being searched for r.
  EXPECT_TRUE(world.meshRenderers().empty());
}

TEST(RenderWorldTest, FirstEnabledSunAndSettingsApply) {
  Scene scene;
  auto& world = scene.AddService(std::make_unique<RenderWorld>());
  EXPECT_EQ(world.sun(), nullptr);
  EXPECT_EQ(world.settings(), nullptr);
  auto& a = scene.CreateObject("sun").AddComponent<Light>();
  auto& b = scene.CreateObject("moon").AddComponent<Light>();
  EXPECT_EQ(world.sun(), &a);
  a.SetEnabled(false);
  EXPECT_EQ(world.sun(), &b);
  a.SetEnabled(true);
  // Order of enabling decides, not order of creation: a lost its place when it was disabled and
  // now queues behind b.
  EXPECT_EQ(world.sun(), &b) << "the one enabled first stays in charge";
  auto& s = scene.CreateObject("env").AddComponent<RenderSettings>();
  EXPECT_EQ(world.settings(), &s);
  // Settings that were never given a sky use the library's "Sky" material.
  EXPECT_EQ(s.skyMaterial(), world.materials().Find("Sky"));
  Material& desert = world.materials().Create("SkyDesert", "Sky");
  s.SetSkyMaterial(&desert);
  EXPECT_EQ(s.skyMaterial(), &desert);
  s.SetSkyMaterial("Sky");
  EXPECT_EQ(s.skyMaterial(), world.materials().Find("Sky"));
  s.SetSkyMaterial("NoSuchSky");
  // An unknown name clears the sky; neither the previous material nor the default stays in place.
  EXPECT_EQ(s.skyMaterial(), nullptr);
}

TEST(RenderWorldTest, EffectsGetDifferentRandomStreams) {
  Scene scene;
  scene.AddService(std::make_unique<RenderWorld>());
  auto make = [&] {
    auto& e = scene.CreateObject("fx").AddComponent<ParticleEffect>();
    // Anything the effect began when it was added is dropped first, so particle 0 below comes from
    // the setup that follows.
    e.Stop(false);
    e.Clear(false);
    e.shape = ParticleEffect::Shape::Sphere;
    e.burstCount = 1;
    // With no steady emission and a burst of one, the short step leaves a single particle whose
    // velocity can be compared.
    e.emissionRate = 0;
    e.Play();
    e.Simulate(0.01f);
    return e.particle(0).velocity;
  };
  Vec3 a = make(), b = make();
  EXPECT_GT(glm::distance(a, b), 1e-3f) << "two effects must not throw the same particles";
}

// Reading a field needs a LoadContext, but the mesh, size and material read below refer to no
// scene object, so resolving to null is enough.
struct NoRefs : LoadContext {
  SceneObject* ResolveObject(const nlohmann::json&) override { return nullptr; }
};

TEST(RenderTypesTest, ComponentsAreRegisteredWithTheirAuthoredFields) {
  // The lookups below go through the global registry, which must hold the render types by then.
  RegisterRenderTypes();
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"MeshRenderer", {"mesh", "center", "size", "material", "castShadows", "receiveShadows"}},
      {"Camera", {"fieldOfView", "nearClipPlane", "farClipPlane", "rect", "depth", "clearFlags", "orthographic",
                  "orthographicSize", "cullingMask"}},
      {"Light", {"color", "intensity", "shadows", "shadowStrength"}},
      {"RenderSettings", {"skyMaterial", "ambientColor", "fog", "fogColor", "fogDensity", "fogStart", "fogEnd"}},
      {"ParticleEffect", {"looping", "duration", "playOnAwake", "emissionRate", "burstCount", "startLifetime", "startSpeed",
                          "startSize", "startColor", "gravity", "shape", "maxParticles", "material"}},
      {"TrailRenderer", {"emitting", "time", "width", "color", "material"}},
      {"LineRenderer", {"positions", "width", "color", "useWorldSpace"}},
  };
  for (const Case& c : cases) {
    const TypeInfo* t = TypeRegistry::Global().Find(c.type);
    // Stops the test here, because the next line reads through t.
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* f : c.fields) EXPECT_NE(t->Field(f), nullptr) << c.type << "." << f;
  }
  EXPECT_NE(TypeRegistry::Global().Find("ParticleEffect")->Op("Play"), nullptr);
  EXPECT_NE(TypeRegistry::Global().Find("ParticleEffect")->Op("Stop"), nullptr);

  // A mesh renderer read as a scene file would write it.
  Scene scene;
  auto& r = scene.CreateObject("crate").AddComponent<MeshRenderer>();
  const TypeInfo& info = *TypeRegistry::Global().Find("MeshRenderer");
  NoRefs ctx;
  auto read = [&](const char* field, const char* json) {
    const FieldInfo* f = info.Field(field);
    ReadField(*f, static_cast<Component*>(&r), nlohmann::json::parse(json), ctx);
  };
  read("mesh", "\"Sphere\"");
  read("size", "[1, 2, 3]");
  // The authored name "material" fills the member materialName, so the two names need not match.
  read("material", "\"Crate\"");
  EXPECT_EQ(r.mesh, PrimitiveMesh::Sphere);
  EXPECT_EQ(r.size, Vec3(1, 2, 3));
  EXPECT_EQ(r.materialName, "Crate");
}

TEST(RenderTypesTest, AddRenderingLoadsTheMaterialListOrSaysWhatIsWrong) {
  Scene scene;
  AddRendering(scene);
  auto* world = scene.Get<RenderWorld>();
  ASSERT_NE(world, nullptr);
  EXPECT_NE(world->materials().Find("TankGreen"), nullptr);
  // Loading the default list must log nothing; each logged line becomes a failure that shows its
  // text.
  for (auto& line : scene.log().Lines()) ADD_FAILURE() << line;

  Scene broken;
  // The complaint is expected here, so it is kept off stderr; Lines() still records it for the
  // checks below.
  broken.log().echoToStderr = false;
  AddRendering(broken, "/nonexistent/materials.json");
  ASSERT_NE(broken.Get<RenderWorld>(), nullptr);
  // Must hold before Lines()[0] is read.
  ASSERT_EQ(broken.log().Lines().size(), 1u);
  EXPECT_NE(broken.log().Lines()[0].find("/nonexistent/materials.json"), std::string::npos);
  EXPECT_NE(broken.Get<RenderWorld>()->materials().Find("Default"), nullptr) << "the built-ins remain";
}

}  // namespace render_world_test
}  // namespace tl
