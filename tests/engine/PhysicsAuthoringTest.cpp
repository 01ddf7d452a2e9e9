// Physics authored in scene and prefab files (every field, layer settings, joints in prefabs,
// validation), and the joints that hold ragdoll limbs together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Scene.h"
#include "engine/io/LoadError.h"
#include "engine/io/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/GroundCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace tl {
namespace physics_authoring_test {

namespace fs = std::filesystem;
// Frames in these tests all advance by this much, so 50 of them make one second.
constexpr float kStep = 0.02f;

// Gives each test an asset folder of its own on disk, so that scenes go through the real loader,
// prefab references included.
class PhysicsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scene files name component types as strings, so the physics types are registered before any
    // test loads one.
    RegisterPhysicsTypes();
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders. Clearing the folder first removes what an earlier run with the same id may have
    // left.
    root = fs::temp_directory_path() / ("treadline-physics-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "prefabs");
  }
  void TearDown() override { fs::remove_all(root); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a Load
  // that follows. Streams do not create folders: rel must lie in root or in prefabs.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  // Physics is added before the file is read, so the world is there for the loaded components and
  // settings. A LoadError passes through to the caller.
  std::unique_ptr<Scene> Load(const std::string& rel) {
    auto scene = std::make_unique<Scene>();
    AddPhysics(*scene);
    SceneLoader(root).LoadSceneAsset(rel, *scene);
    return scene;
  }
  // Wraps the objects in an otherwise valid scene, so that a failure comes from them. The result
  // is the error's text, or the word "loaded" if nothing was thrown; exceptions of other types are
  // not caught and fail the test.
  std::string LoadFailure(const std::string& objects) {
    Write("Bad.json", R"({ "name": "Bad", "objects": [ )" + objects + " ] }");
    try {
      Load("Bad.json");
    } catch (const LoadError& e) {
      return e.what();
    }
    return "loaded";
  }
  fs::path root;
};

// The lower arm hangs from the upper one at the elbow, 0.5 above its own centre.
const char* kArmPrefab = R"({ "id": "arm", "name": "Arm", "components": [
    { "type": "PhysicsBody", "isKinematic": true },
    { "type": "CapsuleCollider", "radius": 0.1, "height": 1, "direction": "Y" } ],
  "children": [
    { "id": "lower", "name": "Lower", "position": [0, -1, 0], "components": [
      { "type": "PhysicsBody", "mass": 2, "angularDrag": 0 },
      { "type": "BoxCollider", "size": [0.2, 1, 0.2], "enabled": false },
      { "type": "HingeJoint", "connectedBody": "#arm", "anchor": [0, 0.5, 0], "axis": [1, 0, 0],
        "useLimits": true, "minAngle": -40, "maxAngle": 40 } ] } ] })";

TEST_F(PhysicsFiles, EveryPhysicsFieldLoadsFromAScene) {
  Write("prefabs/Arm.json", kArmPrefab);
  // A layer's number is its place in layerNames, with empty strings holding the unnamed places:
  // "Player" is entry 8 and "Sensors" entry 9, the numbers that ignoredPairs and the objects'
  // layer fields use.
  Write("Field.json", R"({ "name": "Field", "objects": [
    { "name": "Settings", "components": [
      { "type": "PhysicsSettings", "layerNames": ["Default", "", "", "", "", "", "", "", "Player", "Sensors"],
        "ignoredPairs": [[8, 9]], "gravity": [0, -5, 0], "queriesHitTriggers": false } ] },
    { "name": "Ground", "tag": "Ground", "components": [ { "type": "GroundCollider" } ] },
    { "name": "Hill", "position": [40, 0, 0], "components": [
      { "type": "GroundCollider", "shape": "Heightfield", "size": [10, 10], "columns": 2, "rows": 2, "heights": [0, 1, 0, 1] } ] },
    { "id": "tank", "name": "Tank", "layer": 8, "position": [0, 2, 0], "components": [
      { "type": "PhysicsBody", "mass": 30, "drag": 0.5, "angularDrag": 0.2, "useGravity": true, "isKinematic": false },
      { "type": "BoxCollider", "size": [2, 1, 3], "center": [0, 0.5, 0] } ],
      "children": [
        { "name": "Sensor", "layer": 9, "components": [
          { "type": "SphereCollider", "radius": 4, "isTrigger": true } ] } ] },
    { "prefab": "prefabs/Arm.json", "id": "arm1", "name": "Arm1", "position": [10, 3, 0] }
  ] })");
  auto scene = Load("Field.json");
  auto* world = scene->Get<PhysicsWorld>();
  EXPECT_EQ(world->NameToLayer("Sensors"), 9);
  EXPECT_TRUE(world->GetIgnoreLayerCollision(8, 9));
  // Ignoring 8 with 9 must not spread to other pairs: layer 8 still collides with layer 0.
  EXPECT_FALSE(world->GetIgnoreLayerCollision(8, 0));
  EXPECT_EQ(world->gravity, Vec3(0, -5, 0));
  EXPECT_FALSE(world->queriesHitTriggers);

  SceneObject* tank = scene->Find("Tank");
  auto* body = tank->GetComponent<PhysicsBody>();
  EXPECT_EQ(body->mass, 30.f);
  EXPECT_EQ(body->drag, 0.5f);
  EXPECT_EQ(body->angularDrag, 0.2f);
  auto* box = tank->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size, Vec3(2, 1, 3));
  EXPECT_EQ(box->center, Vec3(0, 0.5f, 0));
  auto* sensor = scene->Find("Tank/Sensor")->GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger);
  EXPECT_EQ(sensor->radius, 4.f);
  // The sensor has no body of its own, so its collider belongs to the one on its parent, the tank.
  EXPECT_EQ(sensor->attachedBody(), body);
  auto* hill = scene->Find("Hill")->GetComponent<GroundCollider>();
  EXPECT_EQ(hill->shape, GroundCollider::Shape::Heightfield);
  // A heightfield needs one height per grid point: 2 columns by 2 rows make 4.
  EXPECT_EQ(hill->heights.size(), 4u);
  auto* hinge = scene->Find("Arm1/Lower")->GetComponent<HingeJoint>();
  // "#arm" is an id inside the prefab. It must lead to this instance's root, although the scene
  // gives that root the id "arm1".
  EXPECT_EQ(hinge->connectedBody.Get(), scene->Find("Arm1")->GetComponent<PhysicsBody>());
  EXPECT_TRUE(hinge->useLimits);
  EXPECT_EQ(hinge->maxAngle, 40.f);
  EXPECT_FALSE(scene->Find("Arm1/Lower")->GetComponent<BoxCollider>()->enabled());

  // The tank lands with its box (raised by its centre) on the ground, under the scene's gravity;
  // its own sensor, on an ignored layer pair, reports nothing.
  for (int i = 0; i < 200; ++i) scene->Frame(kStep);
  EXPECT_NEAR(tank->transform().position().y, 0.f, 0.02f);
  // The sensor's layer is ignored only against the tank's, so its sphere still meets the ground
  // and makes the second contact.
  EXPECT_EQ(world->ContactCount(), 2u) << "the hull on the ground, and the sensor around it";
  RaycastHit h;
  // Falling from y = 10, the ray would meet the sensor's sphere at y = 4 well before the top of
  // the box at y = 1, so hitting the tank shows that the trigger was skipped.
  ASSERT_TRUE(world->Raycast({0, 10, 0}, {0, -1, 0}, 20.f, PhysicsWorld::kAllLayers, h));
  EXPECT_EQ(h.object, tank) << "the sensor is a trigger and this scene's rays skip triggers";
}

TEST_F(PhysicsFiles, BadPhysicsDataIsRejectedNamingTheField) {
  // Each entry holds a single mistake, so the text in mentions ties the error to it. The last one
  // has the body that joints require, which leaves only its connectedBody to fail on.
  struct Case {
    const char* objects;
    const char* mentions;
  } cases[] = {
      {R"({ "name": "S", "components": [ { "type": "PhysicsSettings", "ignoredPairs": [[3, 40]] } ] })", "ignoredPairs"},
      {R"({ "name": "S", "components": [ { "type": "PhysicsSettings", "ignoredPairs": [3] } ] })", "ignoredPairs"},
      {R"({ "name": "S", "components": [ { "type": "PhysicsSettings", "layerNames": ["A", "A"] } ] })", "layerNames"},
      {R"({ "name": "B", "components": [ { "type": "BoxCollider", "size": [1, -1, 1] } ] })", "size"},
      {R"({ "name": "B", "components": [ { "type": "BoxCollider", "size": 2 } ] })", "size"},
      {R"({ "name": "B", "components": [ { "type": "SphereCollider", "radius": "big" } ] })", "radius"},
      {R"({ "name": "B", "components": [ { "type": "CapsuleCollider", "direction": "W" } ] })", "direction"},
      // Enums are named, never numbered: an ordinal is refused with the names to use.
      {R"({ "name": "B", "components": [ { "type": "CapsuleCollider", "direction": 1 } ] })",
       "CapsuleCollider.direction: expected one of \"X\", \"Y\" or \"Z\", got 1"},
      {R"({ "name": "B", "components": [ { "type": "PhysicsBody", "mass": 0 } ] })", "mass"},
      {R"({ "name": "G", "components": [ { "type": "GroundCollider", "shape": "Heightfield", "columns": 3, "rows": 3,
          "heights": [0, 1] } ] })", "heights"},
      {R"({ "name": "J", "components": [ { "type": "HingeJoint" } ] })", "PhysicsBody"},
      {R"({ "name": "J", "components": [ { "type": "PhysicsBody" },
          { "type": "ConeTwistJoint", "connectedBody": "Nowhere" } ] })", "connectedBody"},
  };
  for (const Case& c : cases) {
    std::string why = LoadFailure(c.objects);
    EXPECT_NE(why, "loaded") << c.objects;
    // The message has to lead an author to the mistake, so it must name both the field or
    // component and the file.
    EXPECT_NE(why.find(c.mentions), std::string::npos) << why;
    EXPECT_NE(why.find("Bad.json"), std::string::npos) << why;
  }
}

TEST_F(PhysicsFiles, SpawnedArmsHangFromTheirOwnUpperArm) {
  Write("prefabs/Arm.json", kArmPrefab);
  Write("Two.json", R"({ "name": "Two", "objects": [
    { "prefab": "prefabs/Arm.json", "id": "a", "name": "ArmA", "position": [0, 5, 0] } ] })");
  auto scene = Load("Two.json");
  // Only the first arm comes from the file; the second is spawned from the live object, which
  // tests the copying of joint references and not their loading.
  SceneObject& original = *scene->Find("ArmA");
  SceneObject& copy = scene->Spawn(original, {10, 5, 0}, math::Identity);
  auto* copyLower = copy.transform().Find("Lower");
  ASSERT_NE(copyLower, nullptr);
  // A reference copied as it stands would tie the copy's lower arm to ArmA, 10 units away.
  EXPECT_EQ(copyLower->object().GetComponent<HingeJoint>()->connectedBody.Get(), copy.GetComponent<PhysicsBody>());
  // The push is given to the copy alone, so any movement of the original would show that the two
  // are still linked.
  copyLower->object().GetComponent<PhysicsBody>()->AddForce({0, 0, 3}, ForceMode::VelocityChange);
  for (int i = 0; i < 100; ++i) scene->Frame(kStep);
  // Each lower arm swings about its own elbow, 0.5 below its upper arm's centre.
  Vec3 elbow = copyLower->TransformPoint({0, 0.5f, 0});
  // The anchor is in the lower arm's own space. Its centre starts 1 below the upper arm at y = 4,
  // which puts the elbow at 4.5, and it must stay there however the arm turns.
  EXPECT_LT(math::Distance(elbow, {10, 4.5f, 0}), 0.02f);
  EXPECT_GT(std::abs(copyLower->eulerAngles().x - 180.f), 150.f - 40.f) << "it swung";
  EXPECT_LT(math::Distance(scene->Find("ArmA/Lower")->transform().position(), {0, 4, 0}), 0.01f)
      << "the original, untouched, hangs still";
}

// Builds its bodies in code, with no files or loader, so each test can set a joint's fields
// directly. Physics is added in the constructor, before a test can add a component.
struct JointScene : ::testing::Test {
  Scene scene;
  JointScene() { AddPhysics(scene); }
  // A kinematic post at (0, 5, 0) and a 1 kg rod hanging from it by its top end.
  PhysicsBody& Post() {
    auto& post = scene.CreateObject("Post");
    post.transform().SetPosition({0, 5, 0});
    post.AddComponent<SphereCollider>().radius = 0.1f;
    auto& b = post.AddComponent<PhysicsBody>();
    b.isKinematic = true;
    return b;
  }
  // The rod is 1 long on its local y axis, so its ends are at y = 0.5 and -0.5, and an anchor of
  // (0, 0.5, 0) is its top end. Angular drag is zero so that damping does not hide how far a joint
  // lets it swing.
  SceneObject& Rod(Vec3 at, Quat turn) {
    auto& rod = scene.CreateObject("Rod");
    rod.transform().SetPosition(at);
    rod.transform().SetRotation(turn);
    rod.AddComponent<BoxCollider>().size = {0.2f, 1, 0.2f};
    rod.AddComponent<PhysicsBody>().angularDrag = 0;
    return rod;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) scene.Frame(kStep);
  }
};

TEST_F(JointScene, HingeTurnsOnlyAboutItsAxisAndKeepsItsAnchor) {
  PhysicsBody& post = Post();
  // With its centre at 4.5 the rod's top end is exactly on the post at y = 5, so the joint starts
  // with nothing to correct.
  SceneObject& rod = Rod({0, 4.5f, 0}, math::Identity);
  auto& hinge = rod.AddComponent<HingeJoint>();
  hinge.connectedBody = &post;
  hinge.anchor = {0, 0.5f, 0};
  hinge.axis = {1, 0, 0};
  auto* body = rod.GetComponent<PhysicsBody>();
  // The small y and z parts are there for the hinge to cancel; with a torque about x alone, the
  // alignment check below would prove little.
  body->AddTorque({0.3f, 0.01f, 0.05f}, ForceMode::Impulse);  // mostly about x, a little every way
  float maxSwing = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    EXPECT_LT(math::Distance(rod.transform().TransformPoint({0, 0.5f, 0}), {0, 5, 0}), 0.02f) << "step " << i;
    // A dot product of 0.999 allows the hinge axis to tilt by about 2.6 degrees. Checking every
    // step catches a brief wobble that a check at the end would miss.
    EXPECT_GT(math::Dot(rod.transform().right(), math::Right), 0.999f) << "step " << i;
    // The largest angle is kept because the rod swings back and forth and may be near its rest
    // pose on the last step.
    maxSwing = std::max(maxSwing, math::Angle(rod.transform().rotation(), math::Identity));
  }
  EXPECT_GT(maxSwing, 8.f) << "it does swing about x";
}

TEST_F(JointScene, HingeLimitsHoldTheSwing) {
  PhysicsBody& post = Post();
  SceneObject& rod = Rod({0, 4.5f, 0}, math::Identity);
  auto& hinge = rod.AddComponent<HingeJoint>();
  hinge.connectedBody = &post;
  hinge.anchor = {0, 0.5f, 0};
  // The axis is left at its default, and the push along z below relies on that letting the rod
  // turn about x.
  hinge.useLimits = true;
  hinge.minAngle = -15;
  hinge.maxAngle = 15;
  rod.GetComponent<PhysicsBody>()->AddForce({0, 0, 2}, ForceMode::VelocityChange);  // would swing to 54°
  float maxSwing = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    maxSwing = std::max(maxSwing, math::Angle(rod.transform().rotation(), math::Identity));
  }
  // Together the bounds show that the rod came near its limit of 15 degrees and was stopped there,
  // with 3 degrees allowed for the solver to give way.
  EXPECT_GT(maxSwing, 10.f);
  EXPECT_LT(maxSwing, 18.f);
}

TEST_F(JointScene, ConeTwistKeepsTheLimbInsideItsCone) {
  PhysicsBody& post = Post();
  // The rod starts level, sticking out along x from the post, its twist axis pointing down it.
  SceneObject& rod = Rod({0.5f, 5, 0}, math::AngleAxis(90, math::Forward));
  auto& cone = rod.AddComponent<ConeTwistJoint>();
  cone.connectedBody = &post;
  cone.anchor = {0, 0.5f, 0};  // the rod's top end, at the post
  cone.axis = {0, -1, 0};      // the rod's length, from the post outwards
  // Equal limits make a round cone, so the rod may swing 30 degrees from its starting direction
  // whichever way it falls.
  cone.swingLimit1 = cone.swingLimit2 = 30;
  // Taken before the first step, as the direction the swing is measured from. Comparing directions
  // and not whole rotations leaves twist about the rod's length out of the result.
  Vec3 rest = rod.transform().TransformDirection(cone.axis);
  float maxSwing = 0;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    maxSwing = std::max(maxSwing, math::Angle(rest, rod.transform().TransformDirection(cone.axis)));
    EXPECT_LT(math::Distance(rod.transform().TransformPoint(cone.anchor), {0, 5, 0}), 0.03f) << "step " << i;
  }
  // Left free, gravity would bring the level rod down through 90 degrees. It must get close to the
  // 30 degree limit and may pass it by no more than 6.
  EXPECT_GT(maxSwing, 25.f) << "it drops as far as the cone lets it";
  EXPECT_LT(maxSwing, 36.f);
}

TEST_F(JointScene, AJointWaitsForItsBodiesAndLetsGoWhenOneLeaves) {
  PhysicsBody& post = Post();
  // Disabled before the first frame, so the hinge has a connected body set but none that is taking
  // part in the simulation.
  post.SetEnabled(false);
  SceneObject& rod = Rod({0, 4.5f, 0}, math::Identity);
  auto& hinge = rod.AddComponent<HingeJoint>();
  hinge.connectedBody = &post;
  hinge.anchor = {0, 0.5f, 0};
  Steps(10);
  EXPECT_LT(rod.transform().position().y, 4.3f) << "no post yet: the rod falls";
  // Put back in place and stopped, so that the hinge finds its anchor already on the post. Speed
  // left from the fall would jerk the joint and disturb the check that follows.
  rod.transform().SetPosition({0, 4.5f, 0});
  rod.GetComponent<PhysicsBody>()->SetVelocity(Vec3(0.f));
  post.SetEnabled(true);
  Steps(50);
  EXPECT_NEAR(rod.transform().position().y, 4.5f, 0.02f) << "held once the post is there";
  // The body leaves in another way this time: its whole object is switched off, where before only
  // the component was. The joint must let go here too.
  post.object().SetActive(false);
  Steps(10);
  EXPECT_LT(rod.transform().position().y, 4.3f) << "let go";
}

// A ragdoll's joints wait while both their limbs are kinematic, and act from the first step
// either limb is released: a rod held still beside its post, then let go, hangs from the post at
// once; a second rod, kinematic on a joint of its own all along, does not move at all.
TEST_F(JointScene, AJointBetweenHeldBodiesWaitsAndActsOnceOneIsReleased) {
  PhysicsBody& post = Post();
  SceneObject& rod = Rod({0, 4.5f, 0}, math::Identity);
  auto& hinge = rod.AddComponent<HingeJoint>();
  hinge.connectedBody = &post;
  hinge.anchor = {0, 0.5f, 0};
  auto* body = rod.GetComponent<PhysicsBody>();
  body->isKinematic = true;
  // This rod stays kinematic to the end, next to one that is released, and shows that freeing one
  // joint does not wake another on the same post.
  SceneObject& held = Rod({3, 4.5f, 0}, math::Identity);
  auto& heldHinge = held.AddComponent<HingeJoint>();
  heldHinge.connectedBody = &post;
  heldHinge.anchor = {0, 0.5f, 0};
  held.GetComponent<PhysicsBody>()->isKinematic = true;
  Steps(20);
  // Carried off sideways while held: a joint that acted would drag it back.
  rod.transform().SetPosition({0.6f, 4.5f, 0});
  Steps(5);
  EXPECT_LT(math::Distance(rod.transform().position(), {0.6f, 4.5f, 0}), 1e-5f);
  body->SetKinematic(false);
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    // The gap starts at 0.6, so 0.7 leaves little room for the correction to fling the rod
    // outwards; the tighter check after the loop shows that the gap closed.
    EXPECT_LT(math::Distance(rod.transform().TransformPoint(hinge.anchor), {0, 5, 0}), 0.7f) << "step " << i;
  }
  EXPECT_LT(math::Distance(rod.transform().TransformPoint(hinge.anchor), {0, 5, 0}), 0.05f) << "pulled to the post";
  EXPECT_LT(rod.transform().position().y, 4.6f) << "hanging below it";
  // Exact equality is meant: the joint and the solver must not write to a held body at all, not
  // even a rounding error.
  EXPECT_EQ(held.transform().position(), Vec3(3, 4.5f, 0));
  EXPECT_EQ(held.GetComponent<PhysicsBody>()->velocity(), Vec3(0.f));
  // The rod may still be swinging when it is held again, so neither its remaining speed nor the
  // joint may move it from here on.
  body->SetKinematic(true);
  Vec3 frozen = rod.transform().position();
  Steps(10);
  EXPECT_EQ(rod.transform().position(), frozen) << "held again, the joint waits again";
}

}  // namespace physics_authoring_test
}  // namespace tl
