// Materials, the shader registry, the material library and a renderer's shared material versus
// its own copy.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TextureLibrary.h"

namespace tl {
namespace render_material_test {

// Checks how materials take their properties from shaders, how the library loads them from JSON,
// and how a renderer chooses between a shared material and its own copy. A ShaderRegistry supplies
// the shaders, a Material keeps values by name over a shader's defaults, and a MaterialLibrary
// finds materials by name. A MeshRenderer resolves its material name through the RenderWorld's
// library and makes a private copy when material() is called. Materials refer to shaders by
// pointer, so the tests declare the registry ahead of the materials and the library that use it.
TEST(RenderMaterialTest, StartsAtItsShadersDefaults) {
  ShaderRegistry shaders;
  Material m(shaders.Find("Lit"), "m");
  EXPECT_EQ(m.color(), Color(1, 1, 1, 1));
  EXPECT_EQ(m.mainTexture(), "white");
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.2f);
  EXPECT_TRUE(m.HasProperty("_EmissionColor"));
  EXPECT_FALSE(m.HasProperty("_SkyColor"));
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
  // The queue comes from the shader as long as the material sets none of its own, which is why Lit
  // and Particle differ here.
  EXPECT_EQ(m.renderQueue(), 2000);
  EXPECT_EQ(Material(shaders.Find("Particle")).renderQueue(), 3000);
}

TEST(RenderMaterialTest, EveryKindOfPropertyReadsBackWhatWasWritten) {
  ShaderRegistry shaders;
  Shader s("Custom", Shader::Usage::External, "");
  // A shader declares its properties by chained calls, each with a name and a default; Range also
  // takes its lowest and highest value.
  s.Float("_F", 1).Int("_I", 2).Range("_R", 0.5f, 0, 1).ColorProperty("_C", {0, 0, 0, 1}).Vector("_V", Vec4(0.f)).Texture(
      "_T", "white");
  const Shader& custom = shaders.Register(s);
  Material m(&custom);
  m.SetFloat("_F", 2.5f);
  m.SetInt("_I", 6);
  m.SetFloat("_R", 0.75f);
  m.SetColor("_C", {0.1f, 0.2f, 0.3f, 0.4f});
  m.SetVector("_V", {1, 2, 3, 4});
  m.SetTexture("_T", "tread");
  EXPECT_FLOAT_EQ(m.GetFloat("_F"), 2.5f);
  EXPECT_EQ(m.GetInt("_I"), 6);
  EXPECT_FLOAT_EQ(m.GetFloat("_R"), 0.75f);
  EXPECT_EQ(m.GetColor("_C"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(m.GetVector("_V"), Vec4(1, 2, 3, 4));
  EXPECT_EQ(m.GetTexture("_T"), "tread");
  // Integers and floats are one number, as the stencil settings of UI materials expect.
  m.SetInt("_F", 3);
  // SetInt on a property declared as a float stores the number 3 where GetFloat finds it.
  EXPECT_FLOAT_EQ(m.GetFloat("_F"), 3.f);
  // Unknown names read as nothing.
  EXPECT_EQ(m.GetFloat("_Nope"), 0.f);
  // The colour for an unknown name is transparent black, not the opaque white that a Lit material
  // starts with.
  EXPECT_EQ(m.GetColor("_Nope"), Color(0, 0, 0, 0));
  EXPECT_EQ(m.GetTexture("_Nope"), "");
}

TEST(RenderMaterialTest, PropertyTheShaderLacksIsKeptButNotDeclared) {
  ShaderRegistry shaders;
  Material m(shaders.Find("Lit"));
  // Lit does not declare this name. HasProperty asks the shader's list, while GetInt finds the
  // stored value, so the two answers differ.
  m.SetInt("_StencilComp", 6);
  EXPECT_FALSE(m.HasProperty("_StencilComp"));
  EXPECT_EQ(m.GetInt("_StencilComp"), 6);
  // Without a shader a material is a plain bag of values.
  Material bag;
  // With no shader to ask, HasProperty goes by what has been set, so the answer changes once a
  // value is written.
  EXPECT_FALSE(bag.HasProperty("_X"));
  bag.SetFloat("_X", 1);
  EXPECT_TRUE(bag.HasProperty("_X"));
}

TEST(RenderMaterialTest, KeywordsSwitchOnceAndReachTheProgramAsBits) {
  ShaderRegistry shaders;
  Material m(shaders.Find("Lit"));
  m.EnableKeyword("_EMISSION");
  m.EnableKeyword("_EMISSION");
  EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.enabledKeywords().size(), 1u);
  // A keyword's bit is its place in the shader's own list. For Lit, _EMISSION is at place 0, which
  // gives the plain 1u compared with further down.
  EXPECT_EQ(m.keywordMask(), 1u << shaders.Find("Lit")->KeywordIndex("_EMISSION"));
  m.EnableKeyword("_SOMETHING_ELSE");  // kept, but no bit: the shader does not know it
  EXPECT_TRUE(m.IsKeywordEnabled("_SOMETHING_ELSE"));
  EXPECT_EQ(m.keywordMask(), 1u);
  m.DisableKeyword("_EMISSION");
  EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(m.keywordMask(), 0u);
  m.SetKeyword("_EMISSION", true);
  EXPECT_EQ(m.keywordMask(), 1u);
}

TEST(RenderMaterialTest, KnowsWhetherItsMainTextureIsMoreThanPlainWhite) {
  // The renderer skips the texture lookup of a material that answers false, so a stale answer
  // would draw a textured material flat or waste the lookup.
  ShaderRegistry shaders;
  struct Step {
    const char* what;
    // Changes the one material shared by the whole table, so a row starts from what the rows above
    // left behind.
    std::function<void(Material&)> change;
    bool samples;
  };
  // The order matters: setting _Other to white leaves the answer true only because _MainTex still
  // holds "crate" from the row before, and the change to Unlit is checked with that same texture.
  const Step steps[] = {
      {"a new Lit material is on white", [](Material&) {}, false},
      {"a texture of its own", [](Material& m) { m.SetMainTexture("ground"); }, true},
      {"back on white", [](Material& m) { m.SetMainTexture("white"); }, false},
      {"through the property's name", [](Material& m) { m.SetTexture("_MainTex", "crate"); }, true},
      {"another property leaves it", [](Material& m) { m.SetTexture("_Other", "white"); }, true},
      {"another shader keeps the texture", [&](Material& m) { m.SetShader(shaders.Find("Unlit")); }, true},
      {"an empty name is the shader's white", [](Material& m) { m.SetMainTexture(""); }, false},
      {"a name the library lacks is looked up", [](Material& m) { m.SetMainTexture("misspelt"); }, true},
  };
  Material m(shaders.Find("Lit"));
  for (const Step& step : steps) {
    step.change(m);
    EXPECT_EQ(m.samplesMainTexture(), step.samples) << step.what;
    // A copy has to give the same answer as its source without its main texture being set again.
    EXPECT_EQ(Material(m).samplesMainTexture(), step.samples) << step.what << ", copied";
  }
}

TEST(RenderMaterialTest, SwitchingShaderKeepsValuesOfTheSameName) {
  ShaderRegistry shaders;
  Material m(shaders.Find("Lit"));
  m.SetColor({0.5f, 0.25f, 0, 1});
  m.SetTexture("_MainTex", "checker");
  m.SetShader(shaders.Find("Unlit"));
  EXPECT_EQ(m.color(), Color(0.5f, 0.25f, 0, 1));
  EXPECT_EQ(m.mainTexture(), "checker");
  EXPECT_FALSE(m.HasProperty("_Glossiness"));
  const Shader* sky = shaders.Find("Sky");
  m.SetShader(sky);
  // Read from the shader's own table, so the test still holds when the sky's default colour is
  // changed.
  Vec4 d = sky->properties[size_t(sky->PropertyIndex("_SkyColor"))].value;
  // A property that the new shader declares and the material has no value for is filled in by
  // SetShader.
  EXPECT_EQ(m.GetColor("_SkyColor"), Color(d.x, d.y, d.z, d.w)) << "a new property starts at its default";
  EXPECT_TRUE(m.HasProperty("_HorizonColor"));
  EXPECT_EQ(m.color(), Color(0.5f, 0.25f, 0, 1)) << "a value the shader does not use stays aside";
  // The queue follows the shader on a switch, here to 1000 for Sky from the 2000 that Lit gives.
  EXPECT_EQ(m.renderQueue(), 1000);
}

// ---------------------------------------------------------------- the library

TEST(RenderMaterialLibraryTest, TheGamesMaterialListLoadsAndNamesRealShadersAndTextures) {
  ShaderRegistry shaders;
  MaterialLibrary lib(shaders);
  std::string error;
  // Loads the real list from disk, so an edit to that file which names a wrong shader or texture
  // fails here.
  ASSERT_TRUE(lib.LoadFile(RenderWorld::DefaultMaterialsPath(), error)) << error;
  for (const char* name : {"Default", "Ground", "TankGreen", "Tread", "Sky", "Particle", "Burned"})
    ASSERT_NE(lib.Find(name), nullptr) << name;
  EXPECT_EQ(lib.Find("Tread")->mainTexture(), "tread");
  EXPECT_EQ(lib.Find("Sky")->shader(), shaders.Find("Sky"));
  for (auto& m : lib.all()) {
    // An assertion and not an expectation: a material without a shader ends the test at once, with
    // its name in the message.
    ASSERT_NE(m->shader(), nullptr) << m->name();
    for (auto& v : m->values())
      if (v.kind == Shader::Kind::Texture) {
        // Knows is asked of the class, so checking the names needs no texture library and no
        // graphics device.
        EXPECT_TRUE(TextureLibrary::Knows(v.texture)) << m->name() << " " << v.texture;
      }
  }
}

TEST(RenderMaterialLibraryTest, ReadsEachPropertyByItsShadersKind) {
  ShaderRegistry shaders;
  MaterialLibrary lib(shaders);
  std::string error;
  // The JSON gives no types. The shader's declaration decides how a value is read: a string is a
  // colour for _Color but a texture name for _MainTex, and _EmissionColor takes a list.
  auto doc = nlohmann::json::parse(R"({ "materials": [
    { "name": "Glow", "shader": "Lit", "renderQueue": 2450, "keywords": ["_EMISSION"],
      "properties": { "_Color": "#ff8000", "_EmissionColor": [1, 0.5, 0], "_Glossiness": 0.9, "_MainTex": "checker" },
      "mainTextureScale": [4, 2], "mainTextureOffset": [0.5, 0] } ] })");
  ASSERT_TRUE(lib.Load(doc, "test.json", error)) << error;
  Material* m = lib.Find("Glow");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->renderQueue(), 2450);
  EXPECT_TRUE(m->IsKeywordEnabled("_EMISSION"));
  // In "#ff8000" the green part is hex 80, which is 128 of 255.
  EXPECT_NEAR(m->color().g, 128 / 255.f, 1e-6);
  // A colour given as three numbers gets an alpha of 1.
  EXPECT_EQ(m->GetColor("_EmissionColor"), Color(1, 0.5f, 0, 1));
  EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.9f);
  EXPECT_EQ(m->mainTexture(), "checker");
  EXPECT_EQ(m->mainTextureScale, Vec2(4, 2));
  EXPECT_EQ(m->mainTextureOffset, Vec2(0.5f, 0));
}

TEST(RenderMaterialLibraryTest, BadEntriesAreRefusedWithWhereAndWhyAndChangeNothing) {
  struct Case {
    const char* entry;
    // Only a part of the error that must appear; the source name in front of it is checked
    // separately.
    const char* message;
  };
  // An entry without a name is reported by its place in the list, which is 1 because a good entry
  // goes in front of it. The others have a name and are reported by that.
  const Case cases[] = {
      {R"({ "shader": "Lit" })", "materials[1]: needs a \"name\""},
      {R"({ "name": "X" })", "material \"X\": needs a \"shader\""},
      {R"({ "name": "X", "shader": "Shiny" })", "material \"X\": shader: no shader \"Shiny\""},
      {R"({ "name": "X", "shader": "Lit", "properties": { "_Shine": 1 } })",
       "material \"X\": properties: \"_Shine\": the shader \"Lit\" has no such property"},
      {R"({ "name": "X", "shader": "Lit", "properties": { "_Color": [1, 0] } })", "properties: \"_Color\": expected a colour"},
      {R"({ "name": "X", "shader": "Lit", "properties": { "_Glossiness": "high" } })", "\"_Glossiness\": expected a number"},
      {R"({ "name": "X", "shader": "Lit", "properties": { "_MainTex": "marble" } })", "\"_MainTex\": no texture \"marble\""},
      {R"({ "name": "X", "shader": "Lit", "keywords": "_EMISSION" })", "keywords: expected a list"},
      {R"({ "name": "X", "shader": "Lit", "tint": 1 })", "tint: unknown field"},
      {R"({ "name": "X", "shader": "Lit", "mainTextureScale": [1] })", "mainTextureScale: expected [x, y]"},
  };
  for (const Case& c : cases) {
    // A new registry and library for each case, so nothing left by one entry can affect the next.
    ShaderRegistry shaders;
    MaterialLibrary lib(shaders);
    // Kept by value, because a failed load that still changed Default would change what a pointer
    // to it shows.
    Color before = lib.Find("Default")->color();
    // A good entry ahead of the bad one must not be added either.
    std::string text = std::string(R"({ "materials": [ { "name": "Default", "shader": "Lit", "properties": { "_Color": [1, 0, 0] } }, )") +
                       c.entry + " ] }";
    std::string error;
    EXPECT_FALSE(lib.Load(nlohmann::json::parse(text), "mats.json", error)) << c.entry;
    EXPECT_NE(error.find("mats.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    // The good entry in front would turn Default red. Finding the old colour shows that nothing is
    // applied until the whole list has been accepted.
    EXPECT_EQ(lib.Find("Default")->color(), before) << c.entry;
    EXPECT_EQ(lib.Find("X"), nullptr);
  }
}

TEST(RenderMaterialLibraryTest, RedefiningAMaterialKeepsItsAddress) {
  ShaderRegistry shaders;
  MaterialLibrary lib(shaders);
  // A new library already has a Default, before anything is loaded into it.
  Material* def = lib.Find("Default");
  std::string error;
  ASSERT_TRUE(lib.Load(nlohmann::json::parse(R"({ "materials": [
      { "name": "Default", "shader": "Unlit", "properties": { "_Color": [0, 1, 0] } } ] })"),
                       "x", error));
  // The entry is written into the existing object, so a pointer taken before the load, such as
  // def, shows the new shader and colour.
  EXPECT_EQ(lib.Find("Default"), def);
  EXPECT_EQ(def->shader(), shaders.Find("Unlit"));
  EXPECT_EQ(def->color(), Color(0, 1, 0, 1));
  // Create with a name already in use returns the existing material and does not add a second one.
  EXPECT_EQ(&lib.Create("Default", "Lit"), def);
  EXPECT_FALSE(lib.LoadFile("/nonexistent/materials.json", error));
  EXPECT_NE(error.find("/nonexistent/materials.json: cannot read"), std::string::npos);
}

// ---------------------------------------------------------------- shared and own materials

class RenderRendererMaterialTest : public ::testing::Test {
 protected:
  // The RenderWorld has to come first, since the materials are made in its library. The test keeps
  // plain pointers to two of them and to the renderer, while the scene owns the world and the
  // track object.
  void SetUp() override {
    world = &scene.AddService(std::make_unique<RenderWorld>());
    tread = &world->materials().Create("Tread", "Lit");
    tread->SetMainTexture("tread");
    burned = &world->materials().Create("Burned", "Lit");
    burned->SetColor({0.1f, 0.1f, 0.1f, 1});
    auto& obj = scene.CreateObject("track");
    track = &obj.AddComponent<MeshRenderer>();
    // Set after the component was added, so the renderer has to look the name up when it is asked
    // for a material, not when it is created.
    track->materialName = "Tread";
  }
  Scene scene;
  RenderWorld* world = nullptr;
  Material* tread = nullptr;
  Material* burned = nullptr;
  MeshRenderer* track = nullptr;
};

TEST_F(RenderRendererMaterialTest, OwnCopyIsMadeOnceAndLeavesTheSharedMaterialAlone) {
  // Asking for the shared or the drawn material makes no copy, as the check of hasOwnMaterial
  // shows; material() is the call that does.
  EXPECT_EQ(track->sharedMaterial(), tread);
  EXPECT_EQ(track->drawnMaterial(), tread);
  EXPECT_FALSE(track->hasOwnMaterial());
  Material* own = track->material();
  ASSERT_NE(own, tread);
  EXPECT_EQ(track->material(), own) << "every later call returns the same copy";
  EXPECT_EQ(own->mainTexture(), "tread");
  own->mainTextureOffset = {0, 0.3f};
  // The renderer's setter writes to its own copy: the offset of 0.6 replaces the 0.3 set through
  // the pointer, and the library's Tread stays at 0.
  track->SetMainTextureOffset({0, 0.6f});
  EXPECT_EQ(own->mainTextureOffset, Vec2(0, 0.6f));
  EXPECT_EQ(tread->mainTextureOffset, Vec2(0, 0));
  EXPECT_EQ(track->sharedMaterial(), tread);
  // Once there is a copy, it is what gets drawn, while sharedMaterial still names the one it was
  // made from.
  EXPECT_EQ(track->drawnMaterial(), own);
}

TEST_F(RenderRendererMaterialTest, SwappingTheMaterialDropsTheCopyAndReusesItsStorageLater) {
  Material* own = track->material();
  // Leaves a red in the copy that must not be there when its storage is used again after the swap.
  own->SetColor({1, 0, 0, 1});
  track->SetMaterial(burned);
  EXPECT_EQ(track->drawnMaterial(), burned);
  EXPECT_EQ(track->sharedMaterial(), burned);
  EXPECT_FALSE(track->hasOwnMaterial());
  // The tracks ask for their own material every physics step, also after the swap.
  Material* again = track->material();
  EXPECT_EQ(again, own) << "the copy's storage is reused, not allocated again";
  // Reused storage has to be filled afresh from the material now shared; otherwise the red set
  // above would show instead of the burned colour.
  EXPECT_EQ(again->color(), burned->color());
  // Setting a shared material by name drops the own copy too, so the renderer draws the library's
  // Tread itself.
  track->SetSharedMaterial("Tread");
  EXPECT_EQ(track->drawnMaterial(), tread);
}

TEST_F(RenderRendererMaterialTest, UnknownNameDrawsWithTheDefaultAndSaysSo) {
  auto& r = scene.CreateObject("odd").AddComponent<MeshRenderer>();
  r.materialName = "Chrome";
  // This lookup is what writes the warning, so it has to come before the log is read. The renderer
  // falls back to Default and does not return null.
  EXPECT_EQ(r.sharedMaterial(), world->materials().Find("Default"));
  bool warned = false;
  // The warning starts with the object's name, which tells which object in the scene has the wrong
  // material.
  for (auto& line : scene.log().Lines()) warned |= line.find("odd: no material \"Chrome\"") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(RenderRendererMaterialTest, SpawnedCopyGetsAnOwnMaterialOfItsOwn) {
  // The original gets its own copy before it is spawned, so there is one for the spawned object to
  // take over.
  track->material()->SetColor({0, 0, 1, 1});
  SceneObject& copy = scene.Spawn(track->object());
  auto* other = copy.GetComponent<MeshRenderer>();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->hasOwnMaterial());
  // Two separate copies are needed: if both renderers pointed at one, the green set below would
  // also turn the original from blue to green.
  EXPECT_NE(other->material(), track->material());
  other->material()->SetColor({0, 1, 0, 1});
  EXPECT_EQ(track->material()->color(), Color(0, 0, 1, 1));
  // The link to the shared material is carried over along with the copy.
  EXPECT_EQ(other->sharedMaterial(), tread);
}

TEST(RenderRendererWithoutWorldTest, OwnMaterialStillWorks) {
  Scene scene;  // a logic test's scene: no RenderWorld at all
  auto& r = scene.CreateObject("track").AddComponent<MeshRenderer>();
  // With no RenderWorld there is no library to look in, so the shared material is null, and code
  // using it must allow for that.
  EXPECT_EQ(r.sharedMaterial(), nullptr);
  // material() still has to return something to write to, so that game code moving a texture
  // offset runs unchanged in a scene without rendering.
  ASSERT_NE(r.material(), nullptr);
  r.SetMainTextureOffset({0, 2});
  EXPECT_EQ(r.mainTextureOffset(), Vec2(0, 2));
}

}  // namespace render_material_test
}  // namespace tl
