// A transform keeps its world values once worked out; every change above it or to it must show at
// once. Each case reads the world values of a three-level chain (so they are kept), changes
// something, and compares them with values worked out afresh from the local poses.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Scene.h"

namespace tl {
namespace math_transform_cache_test {

// Builds the matrix from local poses alone, up to the root, and never reads a world value, so a
// stale one cannot leak into the expected result. A point is scaled first, then turned, then
// moved.
Mat4 Reference(const Transform& t) {
  Mat4 local = glm::translate(Mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.f), t.localScale());
  return t.parent() ? Reference(*t.parent()) * local : local;
}
// Multiplies the quaternions instead of taking the turn out of the matrix, because the middle's
// uneven scale leaves the matrix below it something other than a pure rotation.
Quat ReferenceRotation(const Transform& t) {
  return t.parent() ? glm::normalize(ReferenceRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}

// Members are initialised in the order they are declared, so the scene must come first and each
// parent before its child. With the top turned by 30, the middle's local {0, 1, 5} lands at about
// {3.5, 3, 7.33} in the world. The object called other starts outside the chain, as a second
// parent to move under.
struct Chain {
  Scene scene;
  Transform& top = scene.CreateObject("top").transform();
  Transform& middle = scene.CreateObject("middle", &top).transform();
  Transform& leaf = scene.CreateObject("leaf", &middle).transform();
  Transform& other = scene.CreateObject("other").transform();
  Chain() {
    top.SetLocalPosition({1, 2, 3});
    top.SetLocalEulerAngles({0, 30, 0});
    middle.SetLocalPosition({0, 1, 5});
    middle.SetLocalScale({2, 1, 1});
    leaf.SetLocalPosition({1, 0, 0});
    leaf.SetLocalEulerAngles({10, 0, 0});
    other.SetLocalPosition({-4, 0, 0});
    other.SetLocalEulerAngles({0, -90, 0});
  }
};

struct CacheCase {
  const char* name;
  std::function<void(Chain&)> change;
};

class MathTransformCache : public ::testing::TestWithParam<CacheCase> {};

// Reading the values here also makes the transform keep them, which the first pass of the test
// relies on. Column 3 of the matrix holds the position. The dot product is taken without its sign
// because a quaternion and its negation are the same rotation.
void ExpectFresh(const Transform& t) {
  Mat4 m = Reference(t), got = t.localToWorldMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], m[c][r], 1e-5f) << t.object().name << " [" << c << "][" << r << "]";
  Vec3 p = t.position(), want = Vec3(m[3]);
  EXPECT_NEAR(glm::distance(p, want), 0.f, 1e-5f) << t.object().name;
  EXPECT_NEAR(std::fabs(glm::dot(t.rotation(), ReferenceRotation(t))), 1.f, 1e-6f) << t.object().name;
}

TEST_P(MathTransformCache, WorldValuesFollowEveryChange) {
  Chain chain;
  // Without this first pass nothing would be kept before the change, and the second pass would
  // succeed even if changes never reached the kept values.
  for (Transform* t : {&chain.top, &chain.middle, &chain.leaf, &chain.other}) ExpectFresh(*t);  // kept from here
  GetParam().change(chain);
  for (Transform* t : {&chain.top, &chain.middle, &chain.leaf, &chain.other}) ExpectFresh(*t);
}

const CacheCase kCacheCases[] = {
    {"TopMoves", [](Chain& c) { c.top.SetLocalPosition({5, 0, 0}); }},
    {"TopTurns", [](Chain& c) { c.top.Rotate({0, 45, 0}); }},
    {"MiddleScales", [](Chain& c) { c.middle.SetLocalScale({1, 3, 1}); }},
    {"LeafMovesInWorldSpace", [](Chain& c) { c.leaf.SetPosition({9, 9, 9}); }},
    {"MiddleMovesToAnotherParentKeepingItsWorldPose", [](Chain& c) { c.middle.SetParent(&c.other, true); }},
    {"MiddleMovesToAnotherParentKeepingItsLocalPose", [](Chain& c) { c.middle.SetParent(&c.other, false); }},
    {"MiddleLeavesItsParent", [](Chain& c) { c.middle.SetParent(nullptr, false); }},
    {"OtherTakesTheTopUnderItThenTurns",
     [](Chain& c) {
       // Puts the whole chain one level deeper. The leaf is read between the two changes so that
       // its values are kept under the new parent, and the turn that follows must then reach it
       // through three levels.
       c.top.SetParent(&c.other, false);
       (void)c.leaf.position();
       c.other.SetLocalEulerAngles({0, 10, 20});
     }},
};

INSTANTIATE_TEST_SUITE_P(Changes, MathTransformCache, ::testing::ValuesIn(kCacheCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The leaf is read first so the originals hold kept world values when they are copied. A copy that
// went on using those would report the place of its source instead of {7, 0, 7}, and its child
// would be wrong as well.
TEST(MathTransformCacheSpawn, ACopyIsPlacedWhereItsOwnPoseSays) {
  Chain chain;
  (void)chain.leaf.position();
  SceneObject& copy = chain.scene.Spawn(chain.middle.object(), {7, 0, 7}, math::Identity);
  Transform& copiedLeaf = *copy.transform().GetChild(0);
  ExpectFresh(copy.transform());
  ExpectFresh(copiedLeaf);
  EXPECT_NEAR(glm::distance(copy.transform().position(), Vec3(7, 0, 7)), 0.f, 1e-5f);
}

}  // namespace math_transform_cache_test
}  // namespace tl
