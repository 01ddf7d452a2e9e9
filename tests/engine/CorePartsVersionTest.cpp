// An object's parts version: whatever changes its list of components or children, a component's
// enabled or destroyed state, or whether a child is shown, must make it grow, since the UI draws
// a canvas again from what it found on each node for as long as the versions stay the same. A
// move changes no part and leaves it alone, so that a bar following its enemy keeps its record.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/CoreJournal.h"

namespace tl::test {
namespace core_parts_version_test {

constexpr float kFrame = 0.02f;

// root > a > g, root > b, and c standing alone with a component to switch.
struct Tree {
  Scene scene;
  SceneObject* root = nullptr;
  SceneObject* a = nullptr;
  SceneObject* g = nullptr;
  SceneObject* b = nullptr;
  Recorder* onA = nullptr;
  Recorder* onG = nullptr;
  Tree() {
    root = &scene.CreateObject("root");
    a = &scene.CreateObject("a", &root->transform());
    g = &scene.CreateObject("g", &a->transform());
    b = &scene.CreateObject("b", &root->transform());
    onA = &a->AddComponent<Recorder>();
    onG = &g->AddComponent<Recorder>();
  }
  SceneObject* Named(char which) const {
    switch (which) {
      case 'r': return root;
      case 'a': return a;
      case 'g': return g;
      case 'b': return b;
    }
    return nullptr;
  }
};

struct PartsCase {
  const char* name;
  std::function<void(Tree&)> change;
  const char* grows;  // the objects whose version must grow: r(oot), a, g, b
  bool frameAfter = false;  // the change is also swept at the end of a frame
};

TEST(CorePartsVersion, GrowsOnTheObjectsWhosePartsChanged) {
  const PartsCase cases[] = {
      {"a component added", [](Tree& t) { t.a->AddComponent<Recorder>(); }, "a"},
      {"a component disabled", [](Tree& t) { t.onA->SetEnabled(false); }, "a"},
      {"a component disabled and enabled again",
       [](Tree& t) {
         t.onA->SetEnabled(false);
         t.onA->SetEnabled(true);
       },
       "a"},
      {"a component destroyed", [](Tree& t) { t.scene.Destroy(*t.onA); }, "a"},
      {"a component destroyed, then swept", [](Tree& t) { t.scene.Destroy(*t.onG); }, "g", true},
      {"a child made", [](Tree& t) { t.scene.CreateObject("n", &t.a->transform()); }, "a"},
      {"a child moved to another parent", [](Tree& t) { t.g->transform().SetParent(&t.b->transform()); }, "ab"},
      {"a child taken to the root", [](Tree& t) { t.g->transform().SetParent(nullptr, false); }, "a"},
      {"siblings put in another order",
       [](Tree& t) {
         t.a->transform().SetParent(nullptr, false);
         t.a->transform().SetParent(&t.root->transform(), false);
       },
       "r"},
      {"a child hidden", [](Tree& t) { t.g->SetActive(false); }, "a"},
      {"a parent hidden: its children go with it", [](Tree& t) { t.a->SetActive(false); }, "ra"},
      {"a hidden child shown again",
       [](Tree& t) {
         t.g->SetActive(false);
         t.g->SetActive(true);
       },
       "a"},
      {"a child destroyed", [](Tree& t) { t.scene.Destroy(*t.g); }, "ag"},
      {"a child destroyed, then swept", [](Tree& t) { t.scene.Destroy(*t.g); }, "ag", true},
      {"a subtree destroyed", [](Tree& t) { t.scene.Destroy(*t.a); }, "rag"},
      {"a copy spawned under a node", [](Tree& t) { t.scene.Spawn(*t.b, &t.a->transform()); }, "a"},
      {"a copy spawned elsewhere", [](Tree& t) { t.scene.Spawn(*t.b); }, ""},
      {"moved, turned and scaled",
       [](Tree& t) {
         t.a->transform().SetPosition({1, 2, 3});
         t.a->transform().SetLocalEulerAngles({0, 30, 0});
         t.g->transform().SetLocalScale(Vec3(2.f));
       },
       ""},
      {"a component enabled that was enabled", [](Tree& t) { t.onA->SetEnabled(true); }, ""},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Tree t;
    t.scene.Frame(kFrame);
    const std::string names = "ragb";
    std::vector<uint64_t> before, after;
    for (char which : names) before.push_back(t.Named(which)->partsVersion());
    c.change(t);
    for (char which : names) after.push_back(t.Named(which)->partsVersion());
    for (size_t i = 0; i < names.size(); ++i) {
      const bool mustGrow = std::string(c.grows).find(names[i]) != std::string::npos;
      if (mustGrow) EXPECT_NE(after[i], before[i]) << "object " << names[i];
      else EXPECT_EQ(after[i], before[i]) << "object " << names[i];
    }
    if (!c.frameAfter) continue;
    // The sweep takes the component or child out of its list: a change again. (A destroyed
    // object is freed by then and not asked.)
    SceneObject* asked[] = {t.root, t.a, t.g, t.b};
    const bool objectGoes = std::string(c.name).find("child destroyed") != std::string::npos;
    t.scene.Frame(kFrame);
    for (size_t i = 0; i < names.size(); ++i) {
      if (std::string(c.grows).find(names[i]) == std::string::npos || (objectGoes && names[i] == 'g')) continue;
      EXPECT_NE(asked[i]->partsVersion(), after[i]) << "object " << names[i] << " after the sweep";
    }
  }
}

// Objects come and go where freed ones were: no two objects ever show the same version, so a
// version kept for one object is never met on another.
TEST(CorePartsVersion, NoTwoObjectsShareAVersionEvenWhereOneWasFreed) {
  Scene scene;
  std::set<uint64_t> seen;
  SceneObject& holder = scene.CreateObject("holder");
  for (int frame = 0; frame < 20; ++frame) {
    for (int i = 0; i < 8; ++i) {
      SceneObject& o = scene.CreateObject("shot", i % 2 ? &holder.transform() : nullptr);
      if (i % 3 == 0) o.AddComponent<Recorder>();
      EXPECT_TRUE(seen.insert(o.partsVersion()).second) << "frame " << frame << ", object " << i;
      scene.Destroy(o);
    }
    scene.Frame(kFrame);
  }
}

}  // namespace core_parts_version_test
}  // namespace tl::test
