// Scenery between the chase camera and the tank is not drawn while it is in the way, and is drawn
// again once the view is clear or the camera is switched off.
#include <gtest/gtest.h>

#include "engine/EngineScene.h"
#include "engine/render/MeshRenderer.h"
#include "scripts/GameTypes.h"
#include "scripts/OccluderHider.h"

namespace tl::test {
namespace occluder_hider_test {

class OccluderHiderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    scene = MakeScene();
    tank = &scene->CreateObject("Tank").transform();
    tank->SetPosition({0, 1, 0});
    camera = &scene->CreateObject("Camera3rd");
    camera->transform().SetPosition({0, 6, -14});
    SceneObject& scenery = scene->CreateObject("Decoration");
    inTheWay = Tree(scenery, {0, 3, -7});
    aside = Tree(scenery, {9, 3, -7});
    besideTheTank = Tree(scenery, {2.5f, 1, 0.5f});
    behindTheCamera = Tree(scenery, {0, 6, -20});
    hider = &camera->AddComponent<OccluderHider>();
    hider->target = tank;
    hider->occluderRoots = {&scenery};
  }
  MeshRenderer* Tree(SceneObject& parent, Vec3 at) {
    SceneObject& o = scene->CreateObject("Crown", &parent.transform());
    o.transform().SetPosition(at);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.size = {2, 2, 2};
    return &r;
  }
  std::unique_ptr<Scene> scene;
  Transform* tank = nullptr;
  SceneObject* camera = nullptr;
  OccluderHider* hider = nullptr;
  MeshRenderer *inTheWay = nullptr, *aside = nullptr, *besideTheTank = nullptr, *behindTheCamera = nullptr;
};

TEST_F(OccluderHiderTest, HidesOnlyWhatStandsBetweenAndShowsItAgain) {
  scene->Frame(1.f / 60.f);
  EXPECT_FALSE(inTheWay->enabled());
  EXPECT_TRUE(aside->enabled());
  EXPECT_TRUE(besideTheTank->enabled()) << "next to the tank it hides nothing of it";
  EXPECT_TRUE(behindTheCamera->enabled());

  tank->SetPosition({9, 1, 0});  // the tank drives off: the line of sight now passes the other tree
  camera->transform().SetPosition({9, 6, -14});
  scene->Frame(1.f / 60.f);
  EXPECT_TRUE(inTheWay->enabled());
  EXPECT_FALSE(aside->enabled());

  camera->SetActive(false);  // the gunner's view: the scenery is whole again
  EXPECT_TRUE(aside->enabled());
}

TEST_F(OccluderHiderTest, ARendererSwitchedOffElsewhereIsLeftAlone) {
  aside->SetEnabled(false);
  scene->Frame(1.f / 60.f);
  camera->SetActive(false);
  EXPECT_FALSE(aside->enabled()) << "it was not hidden here, so it is not shown here";
  EXPECT_TRUE(inTheWay->enabled());
}

TEST(OccluderHiderLine, ASphereBlocksOnlyBetweenTheEyeAndThePoint) {
  struct Case {
    Vec3 centre;
    float radius;
    bool blocks;
  };
  for (Case c : {Case{{0, 0, 5}, 1, true}, Case{{0, 0.9f, 5}, 1, true}, Case{{0, 1.1f, 5}, 1, false},
                 Case{{0, 0, -1}, 1, false}, Case{{0, 0, 11}, 1, false}})
    EXPECT_EQ(OccluderHider::Blocks({0, 0, 0}, {0, 0, 10}, c.centre, c.radius), c.blocks)
        << c.centre.y << " " << c.centre.z;
}

}  // namespace occluder_hider_test
}  // namespace tl::test
