// The shader property model against real materials: blends of each kind, pairing of properties
// and records between states, the material scan, and the record copy.
#include <gtest/gtest.h>

#include <stdexcept>

#include "cycling/EditorUtilities.h"
#include "engine/render/MeshRenderer.h"
#include "tests/cycling/CyclingScene.h"

namespace tl::test {
namespace shader_property_test {

using S = CyclingScene;

struct FloatBlendCase {
  float fraction;
  float written;
};

// At fraction 0.25 the value is 2 + (6 - 2) * 0.25 = 3. Fractions outside 0 to 1 are clamped, not
// extrapolated: 1.7 writes 6 and -0.5 writes 2.
TEST(ShaderProperty, FloatBlendsTowardsItsPartnerClampedToTheTwoStates) {
  CyclingScene s;
  const std::vector<MaterialSlot> mats{S::Slot(s.lamp), S::Slot(s.panel)};
  ShaderProperty from = S::FloatProp("_Glossiness", 2), to = S::FloatProp("_Glossiness", 6);
  // The link is a pointer to the partner, not a copy of its values, so the partner must outlive
  // the Apply calls.
  from.SetNextStepValues(&to);
  for (FloatBlendCase c : {FloatBlendCase{0, 2}, {0.25f, 3}, {1, 6}, {1.7f, 6}, {-0.5f, 2}}) {
    from.Apply(c.fraction, mats);
    EXPECT_FLOAT_EQ(s.lamp->GetFloat("_Glossiness"), c.written) << "fraction " << c.fraction;
    EXPECT_FLOAT_EQ(s.panel->GetFloat("_Glossiness"), c.written) << "every bound material, fraction " << c.fraction;
  }
}

// Halfway between red and blue each channel is its own average, giving (0.5, 0, 0.5, 1). Halves
// are exact in floating point, so the exact comparison holds.
TEST(ShaderProperty, ColourBlendsEachChannel) {
  CyclingScene s;
  ShaderProperty from = S::ColorProp("_EmissionColor", {1, 0, 0, 1}), to = S::ColorProp("_EmissionColor", {0, 0, 1, 1});
  from.SetNextStepValues(&to);
  from.Apply(0.5f, {S::Slot(s.lamp)});
  EXPECT_EQ(s.lamp->GetColor("_EmissionColor"), Color(0.5f, 0, 0.5f, 1));
}

// A switch has no halfway value, so the integer keeps this state's 1 up to fraction 0.99 and takes
// the partner's 0 at fraction 1. The keyword ignores the partner altogether: it stays enabled even
// at 1 and goes off once the next state applies itself.
TEST(ShaderProperty, SwitchStepsItsIntegerAtTheEndWhileTheKeywordFollowsThisState) {
  CyclingScene s;
  ShaderProperty on = S::BoolProp("_EMISSION", true, "_EMISSION"), off = S::BoolProp("_EMISSION", false, "_EMISSION");
  on.SetNextStepValues(&off);
  for (float f : {0.f, 0.5f, 0.99f}) {
    on.Apply(f, {S::Slot(s.lamp)});
    EXPECT_EQ(s.lamp->GetInt("_EMISSION"), 1) << f;
    EXPECT_TRUE(s.lamp->IsKeywordEnabled("_EMISSION")) << f;
  }
  on.Apply(1, {S::Slot(s.lamp)});
  EXPECT_EQ(s.lamp->GetInt("_EMISSION"), 0);
  EXPECT_TRUE(s.lamp->IsKeywordEnabled("_EMISSION"));
  off.Apply(0, {S::Slot(s.lamp)});
  EXPECT_FALSE(s.lamp->IsKeywordEnabled("_EMISSION"));
}

// Names pair by exact case, so _Glossiness finds no partner in _glossiness and keeps 0.3 at
// fraction 1 instead of reaching 0.9. One unpaired property does not stop the others in its group
// from pairing.
TEST(ShaderProperty, AnUnpairedPropertyHoldsItsOwnValueAtEveryFraction) {
  CyclingScene s;
  ShaderPropertyGroup a, b;
  a.properties = {S::FloatProp("_Glossiness", 0.3f), S::ColorProp("_EmissionColor", {1, 0, 0, 1})};
  b.properties = {S::FloatProp("_glossiness", 0.9f), S::ColorProp("_EmissionColor", {0, 1, 0, 1})};  // case differs
  a.SetNextGroupInCycle(&b);
  a.Apply(1, {S::Slot(s.lamp)});
  EXPECT_FLOAT_EQ(s.lamp->GetFloat("_Glossiness"), 0.3f);
  EXPECT_EQ(s.lamp->GetColor("_EmissionColor"), Color(0, 1, 0, 1)) << "the same-named one is paired";
  a.SetNextGroupInCycle(nullptr);
  EXPECT_EQ(a.properties[1]._nextInCycle, &b.properties[1]) << "no group changes no link";
}

TEST(ShaderProperty, ATypeOfNoKnownKindFailsOutOfRange) {
  CyclingScene s;
  ShaderProperty p = S::FloatProp("_Glossiness", 1);
  // The cast makes a type outside the known kinds, which must raise an error and not be passed
  // over.
  p.type = PropertyType(7);
  EXPECT_THROW(p.Apply(0, {S::Slot(s.lamp)}), std::out_of_range);
}

// Pairing needs the same shader and a next record whose materials all belong to this one. With
// lamp and panel here, a record of lamp and other is refused although they share the lamp, while
// one of lamp alone is accepted.
TEST(ShaderData, PairsWithANextRecordOfTheSameShaderWhoseMaterialsAreAmongItsOwn) {
  CyclingScene s;
  Material& other = s.scene->Get<RenderWorld>()->materials().Create("TestOther", "Lit");
  ShaderData here = S::Record({s.lamp, s.panel}, {S::FloatProp("_Glossiness", 0)});
  const std::vector<ShaderData> nextSky{S::Record({s.lamp}, {S::FloatProp("_Glossiness", 1)}, "Sky")};
  const std::vector<ShaderData> nextAC{S::Record({s.lamp, &other}, {S::FloatProp("_Glossiness", 1)})};
  const std::vector<ShaderData> nextA{S::Record({s.lamp}, {S::FloatProp("_Glossiness", 1)})};
  // The refused candidates come first, while the link is still null; after the accepted one a null
  // check would prove nothing. The accepted link points into nextA, so that vector must stay alive
  // and unmoved.
  here.SetNextCycle(nextSky);
  EXPECT_EQ(here.shaderPropertyGroups.properties[0]._nextInCycle, nullptr) << "another shader";
  here.SetNextCycle(nextAC);
  EXPECT_EQ(here.shaderPropertyGroups.properties[0]._nextInCycle, nullptr) << "{A, C} is not within {A, B}";
  here.SetNextCycle(nextA);
  EXPECT_EQ(here.shaderPropertyGroups.properties[0]._nextInCycle, &nextA[0].shaderPropertyGroups.properties[0]);
}

// Box1 and Box2 share the lamp, which must be listed once, and the sky material is left out
// because its shader differs. The stale entry put in beforehand shows that the scan replaces the
// list and does not add to it.
TEST(ShaderData, AutoPopulateListsEachMaterialOfThatShaderOnce) {
  CyclingScene s;
  for (const char* name : {"Box1", "Box2", "Box3"}) {
    auto& r = s.scene->CreateObject(name).AddComponent<MeshRenderer>();
    r.SetSharedMaterial(std::string(name) == "Box3" ? s.panel : s.lamp);
  }
  s.scene->CreateObject("SkyBox").AddComponent<MeshRenderer>().SetSharedMaterial(s.sky);
  s.Wake();
  ShaderData d;
  d.shaderName = "Lit";
  d.materials.push_back({"Stale", nullptr});
  d.AutoPopulateMaterials(*s.scene);
  ASSERT_EQ(d.materials.size(), 2u);
  EXPECT_EQ(d.materials[0].material, s.lamp);
  EXPECT_EQ(d.materials[1].material, s.panel);
}

TEST(DeepCopy, GivesAnIndependentRecordThatDrivesTheSameMaterialsAndHasNoLinks) {
  CyclingScene s;
  ShaderData original = S::Record({s.lamp}, {S::FloatProp("_Glossiness", 0.4f), S::BoolProp("_EMISSION", true, "_EMISSION")});
  original.shaderPropertyGroups.groupName = "Lamp";
  ShaderProperty partner = S::FloatProp("_Glossiness", 1);
  // Linking the original first gives the null check on the copy its meaning: the link was there
  // and was left behind. A copied pointer would tie the copy to a partner it does not own.
  original.shaderPropertyGroups.properties[0].SetNextStepValues(&partner);

  ShaderData copy = VantrelUtilities::DeepCopy(original);
  EXPECT_EQ(copy.shaderPropertyGroups.groupName, "Lamp");
  ASSERT_EQ(copy.shaderPropertyGroups.properties.size(), 2u);
  EXPECT_EQ(copy.shaderPropertyGroups.properties[1].keyword, "_EMISSION");
  EXPECT_EQ(copy.shaderPropertyGroups.properties[0]._nextInCycle, nullptr);
  ASSERT_EQ(copy.materials.size(), 1u);
  EXPECT_EQ(copy.materials[0].material, s.lamp);

  // Changing a value and the length of the copy's list checks both kinds of sharing; the original
  // must keep its 0.4 and its two properties.
  copy.shaderPropertyGroups.properties[0].floatDefault = 0.9f;
  copy.shaderPropertyGroups.properties.pop_back();
  EXPECT_FLOAT_EQ(original.shaderPropertyGroups.properties[0].floatDefault, 0.4f);
  EXPECT_EQ(original.shaderPropertyGroups.properties.size(), 2u);
  // Applying the copy writes its 0.9 to the lamp itself, so materials are shared by pointer and
  // not duplicated with the record.
  copy.Apply(0);
  EXPECT_FLOAT_EQ(s.lamp->GetFloat("_Glossiness"), 0.9f);

  // A record with nothing filled in must copy without failing and stay empty.
  ShaderData empty;
  ShaderData emptyCopy = VantrelUtilities::DeepCopy(empty);
  EXPECT_TRUE(emptyCopy.shaderName.empty());
  EXPECT_TRUE(emptyCopy.materials.empty());
  EXPECT_TRUE(emptyCopy.shaderPropertyGroups.properties.empty());
}

}  // namespace shader_property_test
}  // namespace tl::test
