// A transform's world matrix, position, rotation and scale must be exactly what the full composition gives:
// translate * rotate * scale for the local pose, then the parent's world matrix times that, and the
// position as the parent's matrix applied to the local position. Exactly, not nearly: the game's
// replays and the physics sync compare poses to the last bit, so a cheaper composition that rounds
// differently would change play. Each case is a three-level chain of poses, scales included.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <ostream>
#include <string>

#include "engine/core/Scene.h"

namespace tl {
namespace math_transform_composition_test {

Mat4 FullComposition(const Transform& t) {
  Mat4 local = glm::translate(Mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.f), t.localScale());
  return t.parent() ? FullComposition(*t.parent()) * local : local;
}

Quat FullRotation(const Transform& t) {
  return t.parent() ? glm::normalize(FullRotation(*t.parent()) * t.localRotation()) : t.localRotation();
}

Vec3 FullScale(const Transform& t) { return t.parent() ? FullScale(*t.parent()) * t.localScale() : t.localScale(); }

Vec3 FullPosition(const Transform& t) {
  if (!t.parent()) return t.localPosition();
  return Vec3(FullComposition(*t.parent()) * Vec4(t.localPosition(), 1.f));
}

struct Pose {
  Vec3 position;
  Vec3 eulerDegrees;
  Vec3 scale;
};

struct CompositionCase {
  const char* name;
  Pose top, middle, leaf;
};

void PrintTo(const CompositionCase& k, std::ostream* os) { *os << k.name; }

class MathTransformComposition : public ::testing::TestWithParam<CompositionCase> {};

void Place(Transform& t, const Pose& pose) {
  t.SetLocalPosition(pose.position);
  t.SetLocalEulerAngles(pose.eulerDegrees);
  t.SetLocalScale(pose.scale);
}

void ExpectExact(const Transform& t) {
  const Mat4 want = FullComposition(t), got = t.localToWorldMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_EQ(got[c][r], want[c][r]) << t.object().name << " [" << c << "][" << r << "]";
  const Vec3 wantPosition = FullPosition(t), gotPosition = t.position();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gotPosition[i], wantPosition[i]) << t.object().name << " position " << i;
  const Quat wantRotation = FullRotation(t), gotRotation = t.rotation();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gotRotation[i], wantRotation[i]) << t.object().name << " rotation " << i;
  const Vec3 wantScale = FullScale(t), gotScale = t.lossyScale();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gotScale[i], wantScale[i]) << t.object().name << " scale " << i;
}

// The world rotation and scale are kept apart from the matrix: whichever is asked for first, and
// whatever changes between, every value must come out fresh and exact.
enum class FirstAsked { Matrix, TurnAndScale, Position };

// The case's chain of three in a scene of its own, each placed as the case says.
struct PlacedChain {
  Scene scene;  // first: the transforms below are made in it
  explicit PlacedChain(const CompositionCase& k)
      : top(scene.CreateObject("top").transform()),
        middle(scene.CreateObject("middle", &top).transform()),
        leaf(scene.CreateObject("leaf", &middle).transform()) {
    Place(top, k.top);
    Place(middle, k.middle);
    Place(leaf, k.leaf);
  }
  Transform &top, &middle, &leaf;
};

void Ask(const Transform& t, FirstAsked first) {
  switch (first) {
    case FirstAsked::Matrix: (void)t.localToWorldMatrix(); break;
    case FirstAsked::TurnAndScale: (void)t.rotation(), (void)t.lossyScale(); break;
    case FirstAsked::Position: (void)t.position(); break;
  }
}

TEST_P(MathTransformComposition, WorldMatrixAndPositionAreTheFullCompositionExactly) {
  const CompositionCase& k = GetParam();
  for (FirstAsked first : {FirstAsked::Matrix, FirstAsked::TurnAndScale, FirstAsked::Position}) {
    SCOPED_TRACE(int(first));
    PlacedChain chain(k);
    Transform &top = chain.top, &middle = chain.middle, &leaf = chain.leaf;
    // The leaf first (it works out the chain above it), then the others from what is kept.
    for (const Transform* t : {&leaf, &middle, &top}) Ask(*t, first);
    for (const Transform* t : {&leaf, &middle, &top}) ExpectExact(*t);
    // A change in the middle must show below it, still exactly, whatever was kept before it.
    for (const Transform* t : {&leaf, &middle, &top}) Ask(*t, first);
    middle.SetLocalEulerAngles(k.middle.eulerDegrees + Vec3(7.f, -13.f, 29.f));
    for (const Transform* t : {&leaf, &middle, &top}) Ask(*t, first);
    middle.SetLocalScale(k.middle.scale * 1.5f);
    for (const Transform* t : {&leaf, &middle, &top}) ExpectExact(*t);
    // And one at the top, asked from the leaf's values only.
    Ask(leaf, first);
    top.SetLocalRotation(math::Euler(k.top.eulerDegrees + Vec3(-3.f, 41.f, 2.f)));
    ExpectExact(leaf);
  }
}

// Every kind of write to the middle of the chain, of a new value or of the value it already has,
// whatever was asked for before it: each write grows the version, and every world value below
// and above comes out exactly as the full composition gives it.
TEST_P(MathTransformComposition, EveryWriteLeavesExactWorldValuesAndGrowsTheVersion) {
  const CompositionCase& k = GetParam();
  struct Write {
    const char* name;
    void (*apply)(Transform&);
  };
  const Write writes[] = {
      {"the position it has", [](Transform& t) { t.SetLocalPosition(t.localPosition()); }},
      {"a new position", [](Transform& t) { t.SetLocalPosition(t.localPosition() + Vec3(0.25f, -1.5f, 3)); }},
      {"the rotation it has", [](Transform& t) { t.SetLocalRotation(t.localRotation()); }},
      {"a new rotation", [](Transform& t) { t.SetLocalEulerAngles(t.localEulerAngles() + Vec3(11, -7, 3)); }},
      {"the scale it has", [](Transform& t) { t.SetLocalScale(t.localScale()); }},
      {"a new scale", [](Transform& t) { t.SetLocalScale(t.localScale() * Vec3(1.25f, 0.5f, 2)); }},
      {"a world position", [](Transform& t) { t.SetPosition(t.position() + Vec3(-2, 0.5f, 1)); }},
      {"a world rotation", [](Transform& t) { t.SetRotation(math::Euler(10, 20, 30) * t.rotation()); }},
  };
  for (FirstAsked first : {FirstAsked::Matrix, FirstAsked::TurnAndScale, FirstAsked::Position}) {
    for (const Write& w : writes) {
      SCOPED_TRACE(std::string(w.name) + " after asking " + std::to_string(int(first)));
      PlacedChain chain(k);
      Transform &top = chain.top, &middle = chain.middle, &leaf = chain.leaf;
      for (int round = 0; round < 2; ++round) {  // the second write of a round starts from kept values
        for (const Transform* t : {&leaf, &middle, &top}) Ask(*t, first);
        const unsigned before = middle.version();
        w.apply(middle);
        EXPECT_GT(middle.version(), before);
        for (const Transform* t : {&leaf, &middle, &top}) ExpectExact(*t);
      }
    }
  }
}

// Equal to the last bit; two NaNs count as equal (a flattened matrix's inverse holds some).
void ExpectSameBits(const Vec3& got, const Vec3& want, const char* what) {
  for (int i = 0; i < 3; ++i) {
    if (std::isnan(got[i]) && std::isnan(want[i])) continue;
    EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i]))
        << what << " " << i << ": " << got[i] << " against " << want[i];
  }
}

// Where SetPosition puts a child of `parent` for the world point p, worked out in full: through
// the parent's whole inverse, or for a parent squashed flat, along the axes it keeps.
Vec3 FullPlaceBack(const Transform& parent, const Vec3& p) {
  const Mat4 m = FullComposition(parent);
  if (std::fabs(glm::determinant(glm::mat3(m))) > 1e-12f) return Vec3(glm::inverse(m) * Vec4(p, 1.f));
  Vec3 s = FullScale(parent);
  Vec3 local = glm::inverse(FullRotation(parent)) * (p - FullPosition(parent));
  return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

// Placing a child at a world point, and a world point taken back into a transform's space, come
// out exactly as through the full inverse of the world matrix; the kept way back follows every
// change above it.
TEST_P(MathTransformComposition, PlacingAtAWorldPointIsTheFullInverseExactly) {
  const CompositionCase& k = GetParam();
  PlacedChain chain(k);
  Transform &top = chain.top, &middle = chain.middle, &leaf = chain.leaf;
  const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-7.5f, 0.125f, 1e4f}, {1200.5f, -40, 987.25f}, {3e-5f, -2e-6f, 0}};
  auto placeEverywhere = [&](const char* after) {
    SCOPED_TRACE(after);
    for (const Vec3& p : points) {
      leaf.SetPosition(p);
      ExpectSameBits(leaf.localPosition(), FullPlaceBack(middle, p), "local position");
      ExpectSameBits(middle.InverseTransformPoint(p), Vec3(glm::inverse(FullComposition(middle)) * Vec4(p, 1.f)),
                     "point taken back");
    }
  };
  placeEverywhere("as placed");
  middle.SetLocalEulerAngles(k.middle.eulerDegrees + Vec3(7.f, -13.f, 29.f));
  placeEverywhere("the middle turned");
  (void)leaf.position();
  top.SetLocalScale(k.top.scale * 1.5f);
  placeEverywhere("the top scaled");
  top.SetLocalPosition(k.top.position + Vec3(0.5f, -3, 11));
  placeEverywhere("the top moved");
}

const Pose kStill{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}};

INSTANTIATE_TEST_SUITE_P(
    Chains, MathTransformComposition,
    ::testing::Values(
        CompositionCase{"AllAtRest", kStill, kStill, kStill},
        CompositionCase{"MovedOnly", {{1, 2, 3}, {0, 0, 0}, {1, 1, 1}}, {{-4, 0.5f, 7}, {0, 0, 0}, {1, 1, 1}},
                        {{0.3f, -1.2f, 0.25f}, {0, 0, 0}, {1, 1, 1}}},
        CompositionCase{"TurnedAboutEveryAxis", {{10, 0, -3}, {0, 30, 0}, {1, 1, 1}},
                        {{0, 1, 5}, {45, 0, 12}, {1, 1, 1}}, {{1, 0, 0}, {-80, 170, 33}, {1, 1, 1}}},
        CompositionCase{"NonUniformScaleUnderATurn", {{2, 0, 1}, {0, -60, 0}, {2, 1, 0.5f}},
                        {{0, 1.5f, 4}, {20, 40, 0}, {1, 3, 1}}, {{0.7f, 0.1f, -2}, {5, 0, -35}, {0.25f, 1, 4}}},
        CompositionCase{"NegativeScalesMirror", {{-3, 2, 8}, {0, 90, 0}, {-1, 1, 1}},
                        {{1, -1, 2}, {15, -25, 60}, {2, -0.5f, 1}}, {{0.4f, 0.4f, 0.4f}, {-10, 200, 5}, {-1, -1, -1}}},
        CompositionCase{"FlattenedParent", {{0, 5, 0}, {0, 10, 0}, {1, 0, 1}}, {{3, 3, 3}, {30, 0, 0}, {1, 1, 1}},
                        {{1, 1, 1}, {0, 45, 0}, {2, 2, 2}}},
        CompositionCase{"FarFromTheOrigin", {{1200.5f, -40, 987.25f}, {3, 123, -1}, {1.1f, 0.9f, 1}},
                        {{-0.01f, 2.5f, 17}, {-89, 1, 0}, {1, 1, 1.3f}}, {{250, 0, -250}, {0, 0, 179}, {0.5f, 2, 1}}}),
    [](const ::testing::TestParamInfo<CompositionCase>& info) { return std::string(info.param.name); });

}  // namespace math_transform_composition_test
}  // namespace tl
