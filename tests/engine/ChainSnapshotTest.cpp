// When the physics may take a transform chain as unmoved: only when every transform up the chain
// has the local pose it had, however often it was written since.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/ChainSnapshot.h"

namespace tl {
namespace chain_snapshot_test {

struct Chain {
  Scene scene;
  std::vector<SceneObject*> links;  // root first
  explicit Chain(int depth) {
    Transform* parent = nullptr;
    for (int i = 0; i < depth; ++i) {
      SceneObject& o = scene.CreateObject("Link", parent);
      o.transform().SetLocalPosition({0.f, 0.5f, 0.1f * float(i)});
      o.transform().SetLocalRotation(math::Euler(5.f * float(i), 10, 0));
      links.push_back(&o);
      parent = &o.transform();
    }
  }
  Transform& Tip() { return links.back()->transform(); }
  Transform& Root() { return links.front()->transform(); }
};

TEST(ChainSnapshot, IsUnchangedOnlyWhileEveryLocalPoseUpTheChainIsAsItWas) {
  struct Case {
    const char* name;
    std::function<void(Chain&)> edit;
    bool unchanged;
  } cases[] = {
      {"nothing written", [](Chain&) {}, true},
      {"every link written with the values it has",
       [](Chain& c) {
         for (SceneObject* o : c.links) {
           Transform& t = o->transform();
           t.SetLocalPosition(t.localPosition());
           t.SetLocalRotation(t.localRotation());
           t.SetLocalScale(t.localScale());
         }
       },
       true},
      {"the tip turned", [](Chain& c) { c.Tip().SetLocalRotation(math::Euler(0, 11, 0)); }, false},
      {"the root moved", [](Chain& c) { c.Root().SetLocalPosition({0, 0, 1e-4f}); }, false},
      {"a middle link scaled", [](Chain& c) { c.links[1]->transform().SetLocalScale({1, 2, 1}); }, false},
      {"moved and moved back", [](Chain& c) {
         Vec3 p = c.Root().localPosition();
         c.Root().SetLocalPosition(p + Vec3(1, 0, 0));
         c.Root().SetLocalPosition(p);
       }, true},
      {"the tip hung under another parent with the same pose",
       [](Chain& c) {
         SceneObject& twin = c.scene.CreateObject("Twin", c.links[1]->transform().parent());
         twin.transform().SetLocalPosition(c.links[1]->transform().localPosition());
         twin.transform().SetLocalRotation(c.links[1]->transform().localRotation());
         c.Tip().SetParent(&twin.transform(), false);
       },
       false},
      {"the root put under a new parent", [](Chain& c) {
         SceneObject& above = c.scene.CreateObject("Above");
         c.Root().SetParent(&above.transform(), false);
       }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Chain chain(4);
    ChainSnapshot snapshot;
    EXPECT_FALSE(snapshot.Unchanged(chain.Tip())) << "nothing taken yet";
    snapshot.Take(chain.Tip());
    k.edit(chain);
    EXPECT_EQ(snapshot.Unchanged(chain.Tip()), k.unchanged);
  }
}

TEST(ChainSnapshot, AChainDeeperThanItHoldsIsNeverTakenAsUnchanged) {
  for (int depth : {ChainSnapshot::kDepth, ChainSnapshot::kDepth + 1}) {
    SCOPED_TRACE(depth);
    Chain chain(depth);
    ChainSnapshot snapshot;
    snapshot.Take(chain.Tip());
    EXPECT_EQ(snapshot.Unchanged(chain.Tip()), depth <= ChainSnapshot::kDepth);
  }
}

}  // namespace chain_snapshot_test
}  // namespace tl
