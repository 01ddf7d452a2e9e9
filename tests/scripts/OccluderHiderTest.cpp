// Scenery between the chase camera and the tank is not drawn while it is in the way, and is drawn
// again once the view is clear or the camera is switched off.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// The frame's decision for each piece is the plain rule: far enough from the tank, and its sphere
// widened by the clearance blocks the look. Pieces on a grid round the look, with the camera in
// several places (one on the tank itself), including pieces level with the eye and the tank and
// pieces just inside and outside the distance kept near the tank.
TEST_F(OccluderHiderTest, EveryPieceIsHiddenExactlyWhenThePlainRuleSaysSo) {
  SceneObject& grid = scene->CreateObject("Grid");
  std::vector<MeshRenderer*> pieces;
  for (float x = -4; x <= 4; x += 1.f)
    for (float y = 0; y <= 6; y += 1.5f)
      for (float z = -22; z <= 6; z += 1.75f) pieces.push_back(Tree(grid, {x, y, z}));
  for (float d : {2.99f, 3.f, 3.01f, 4.73f, 4.74f}) pieces.push_back(Tree(grid, {0, 1, -d}));  // round keepNearTarget
  hider->occluderRoots.push_back(&grid);
  struct Look {
    Vec3 eye, at;
  };
  const Look looks[] = {{{0, 6, -14}, {0, 1, 0}}, {{3, 2, -9}, {-1, 1, 2}}, {{0, 1, -20}, {0, 1, 0}},
                        {{0, 1, 0}, {0, 1, 0}}, {{-4, 5, 5}, {2, 0, -18}}};
  for (const Look& look : looks) {
    camera->transform().SetPosition(look.eye);
    tank->SetPosition(look.at);
    scene->Frame(1.f / 60.f);
    int hidden = 0;
    for (MeshRenderer* r : pieces) {
      Mat4 m = r->localToWorldMatrix();
      Vec3 centre = Vec3(m * Vec4(0, 0, 0, 1));
      float radius = 0.5f * std::max(glm::length(Vec3(m * Vec4(1, 1, 1, 0))), glm::length(Vec3(m * Vec4(1, -1, 1, 0))));
      bool inTheWay = glm::length(centre - look.at) - radius > hider->keepNearTarget &&
                      OccluderHider::Blocks(look.eye, look.at, centre, radius + hider->clearance);
      EXPECT_EQ(r->enabled(), !inTheWay) << "piece at " << centre.x << " " << centre.y << " " << centre.z
                                         << " looking from " << look.eye.z << " to " << look.at.z;
      hidden += inTheWay;
    }
    if (look.eye != look.at) EXPECT_GT(hidden, 0) << "every look but the one from the tank passes some piece";
    else EXPECT_EQ(hidden, 0);
  }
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
