// The ray walk's box test answers as Bullet's btRayAabb2 does, to the bit: whether the ray enters
// and where, for rays along the axes (a zero part of the direction), through edges and corners,
// grazing a face, starting inside or on a face, stopped just short of a box or just in it, and
// over a grid of rays and boxes whose faces and corners the rays meet exactly.
#include <gtest/gtest.h>

#include <LinearMath/btAabbUtil2.h>

#include <bit>
#include <cstdint>
#include <string>

#include "engine/physics/RaySlabs.h"

namespace tl {
namespace ray_slabs_test {

struct Ray {
  btVector3 from, inverse;
  unsigned signs[3];
};

// As the ray query works them out from the segment.
Ray MakeRay(const btVector3& from, const btVector3& to) {
  Ray r{from, {}, {}};
  btVector3 dir = (to - from).normalized();
  for (int i = 0; i < 3; ++i) {
    r.inverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
    r.signs[i] = r.inverse[i] < 0.f;
  }
  return r;
}

struct Answer {
  bool enters;
  float entry;
};

Answer Bullets(const Ray& r, const btDbvtAabbMm& box, float reach) {
  const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
  btScalar tmin = 0.f;
  if (!btRayAabb2(r.from, r.inverse, r.signs, bounds, tmin, 0.f, reach)) return {false, -1.f};
  return {true, std::max(tmin, 0.f)};
}

Answer Slabs(const Ray& r, const btDbvtAabbMm& box, float reach) {
  RaySlabs slabs(r.from, r.inverse, r.signs);
  float entry = -1.f;
  bool enters = slabs.Enters(box, reach, entry);
  return {enters, enters ? entry : -1.f};
}

// Returns how many of the cases entered the box, so a table can show it tests both answers.
int ExpectSameAnswers(const Ray& r, const btDbvtAabbMm& box, float reach, const std::string& what) {
  Answer want = Bullets(r, box, reach), got = Slabs(r, box, reach);
  EXPECT_EQ(got.enters, want.enters) << what;
  EXPECT_EQ(std::bit_cast<uint32_t>(got.entry), std::bit_cast<uint32_t>(want.entry))
      << what << ": entry " << got.entry << ", Bullet's " << want.entry;
  return want.enters;
}

btDbvtAabbMm Box(btVector3 lo, btVector3 hi) {
  btDbvtAabbMm box = btDbvtAabbMm::FromMM(lo, hi);
  // A node's fourth lanes hold whatever its memory held.
  const_cast<btVector3&>(box.Mins())[3] = std::bit_cast<float>(0x7fc00001u);
  const_cast<btVector3&>(box.Maxs())[3] = -1e38f;
  return box;
}

TEST(RaySlabs, AnswerAsBulletsBoxTestOnTheCasesThatMatter) {
  const btDbvtAabbMm unit = Box({-1, -1, -1}, {1, 1, 1});
  struct Case {
    const char* what;
    btVector3 from, to;
    float reach;
    bool enters;
  };
  const Case cases[] = {
      {"along x, straight in", {-5, 0, 0}, {5, 0, 0}, 10.f, true},
      {"along -x, straight in", {5, 0.5f, 0.5f}, {-5, 0.5f, 0.5f}, 10.f, true},
      {"along y, beside the box", {3, -5, 0}, {3, 5, 0}, 10.f, false},
      {"along z, on the box's edge (touching)", {1, 1, -5}, {1, 1, 5}, 10.f, false},
      {"along z, just past the edge", {1.0001f, 1, -5}, {1.0001f, 1, 5}, 10.f, false},
      {"grazing the top face", {-5, 1, 0}, {5, 1, 0}, 10.f, false},
      {"through a corner, diagonally", {-4, -4, -4}, {4, 4, 4}, 20.f, true},
      {"meeting only a corner", {-3, -1, 1}, {1, 3, 1}, 20.f, false},
      {"passing a corner by", {-3, -0.9f, 1}, {0.9f, 3, 1}, 20.f, false},
      {"starting inside", {0.2f, 0.3f, -0.4f}, {3, 2, 1}, 10.f, true},
      {"starting on a face, going out", {1, 0, 0}, {5, 0, 0}, 10.f, false},
      {"starting on a face, going in", {-1, 0, 0}, {5, 0, 0}, 10.f, true},
      {"pointing away", {-5, 0, 0}, {-9, 0, 0}, 10.f, false},
      {"stopped short of the box", {-5, 0, 0}, {5, 0, 0}, 3.99f, false},
      {"reaching exactly the face", {-5, 0, 0}, {5, 0, 0}, 4.f, false},
      {"reaching just into the box", {-5, 0, 0}, {5, 0, 0}, 4.001f, true},
      {"no reach at all", {-5, 0, 0}, {5, 0, 0}, 0.f, false},
      {"very long, from far off", {-9e5f, 0.5f, 3e5f}, {9e5f, 0.5f, -3e5f}, 2e6f, true},
      {"very long, passing far off", {-9e5f, 5.f, 3e5f}, {9e5f, 5.f, -3e5f}, 2e6f, false},
      {"steep, down onto the top", {0.3f, 50, 0.2f}, {0.31f, -50, 0.2f}, 100.f, true},
  };
  for (const Case& c : cases) {
    Ray r = MakeRay(c.from, c.to);
    EXPECT_EQ(ExpectSameAnswers(r, unit, c.reach, c.what), int(c.enters)) << c.what;
  }
  // A flat box (a floor with no height), and a point.
  const btDbvtAabbMm flat = Box({-10, 0, -10}, {10, 0, 10});
  ExpectSameAnswers(MakeRay({0, 5, 0}, {0, -5, 0}), flat, 10.f, "down onto a flat box");
  ExpectSameAnswers(MakeRay({-20, 0, 3}, {20, 0, 3}), flat, 40.f, "in the plane of a flat box");
  const btDbvtAabbMm point = Box({0.5f, 0.25f, 0}, {0.5f, 0.25f, 0});
  ExpectSameAnswers(MakeRay({0.5f, 0.25f, -5}, {0.5f, 0.25f, 5}), point, 10.f, "through a point box");
  ExpectSameAnswers(MakeRay({-0.5f, -0.75f, -1}, {1.5f, 1.25f, 1}), point, 10.f, "diagonally through a point box");
}

// Rays from the points of a coarse grid to others, against boxes on the same grid: they start in
// boxes, on their faces, run along faces and edges and through corners in every direction.
TEST(RaySlabs, AnswerAsBulletsBoxTestOverAGridOfRaysAndBoxes) {
  const btDbvtAabbMm boxes[] = {
      Box({-1, -1, -1}, {1, 1, 1}), Box({0, 0, 0}, {2, 1, 3}), Box({-2, 0, -1}, {-1, 2, 2}),
      Box({-3, -3, -3}, {3, -2, 3}), Box({0.5f, -0.25f, 1}, {0.75f, 4, 1.5f}),
  };
  const float reaches[] = {0.5f, 2.f, 3.f, 100.f};
  int entered = 0, tested = 0;
  for (int a = 0; a < 125; ++a)
    for (int b = 0; b < 125; b += 3) {
      if (a == b) continue;
      btVector3 from(float(a % 5 - 2), float(a / 5 % 5 - 2), float(a / 25 - 2));
      btVector3 to(float(b % 5 - 2) * 1.5f, float(b / 5 % 5 - 2) * 1.5f, float(b / 25 - 2) * 1.5f);
      if (from == to) continue;
      Ray r = MakeRay(from, to);
      for (const btDbvtAabbMm& box : boxes)
        for (float reach : reaches) {
          ++tested;
          entered += ExpectSameAnswers(r, box, reach, "ray " + std::to_string(a) + " to " + std::to_string(b));
        }
    }
  // Both answers come up often enough for the comparison to mean something.
  EXPECT_GT(entered, tested / 10);
  EXPECT_LT(entered, tested - tested / 10);
}

}  // namespace ray_slabs_test
}  // namespace tl
