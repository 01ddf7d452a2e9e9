// The generated meshes, textures and ribbons: shapes fit their box and face outwards, textures
// show their patterns and tile, ribbons face the eye.
#include <gtest/gtest.h>

#include <string>

#include <cmath>

#include <algorithm>

#include "engine/render/MeshData.h"
#include "engine/render/RibbonBuilder.h"
#include "engine/render/TextureLibrary.h"

namespace tl {
namespace render_mesh_test {

TEST(RenderMeshDataTest, EveryPrimitiveFitsTheUnitCubeAndFacesOutwards) {
  const PrimitiveMesh all[] = {PrimitiveMesh::Box,  PrimitiveMesh::Cylinder, PrimitiveMesh::Sphere, PrimitiveMesh::Capsule,
                               PrimitiveMesh::Cone, PrimitiveMesh::Plane,    PrimitiveMesh::Quad};
  for (MeshData::Detail detail : {MeshData::Detail::Full, MeshData::Detail::Coarse})
  for (PrimitiveMesh p : all) {
    MeshData m = MeshData::Build(p, detail);
    SCOPED_TRACE(std::to_string(int(p)) + (detail == MeshData::Detail::Coarse ? " coarse" : " full"));
    ASSERT_GE(m.indices.size(), 6u);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    Vec3 lo(1e9f), hi(-1e9f);
    for (auto& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4);
      EXPECT_LE(glm::length(v.position), MeshData::BoundingRadius(p) + 1e-4f);
      EXPECT_GE(v.uv.x, -1e-5f);
      EXPECT_LE(v.uv.x, 1 + 1e-5f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(lo[a], -0.5f - 1e-5f);
      EXPECT_LE(hi[a], 0.5f + 1e-5f);
    }
    // Every triangle's winding agrees with its normals, and on these convex shapes points away
    // from the centre: with back faces culled, nothing may vanish or show its inside.
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices[m.indices[i]];
      const auto& b = m.vertices[m.indices[i + 1]];
      const auto& c = m.vertices[m.indices[i + 2]];
      Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      ASSERT_GT(glm::length(face), 0.f);
      EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0.f);
      if (p != PrimitiveMesh::Plane && p != PrimitiveMesh::Quad) {
        EXPECT_GT(glm::dot(face, a.position + b.position + c.position), 0.f);
      }
    }
  }
  // The flat ones face where they are documented to.
  EXPECT_EQ(MeshData::Build(PrimitiveMesh::Plane).vertices[0].normal, Vec3(0, 1, 0));
  EXPECT_EQ(MeshData::Build(PrimitiveMesh::Quad).vertices[0].normal, Vec3(0, 0, -1));
  // Full extents where the shape is meant to fill its box.
  for (MeshData::Detail detail : {MeshData::Detail::Full, MeshData::Detail::Coarse})
  for (PrimitiveMesh p : {PrimitiveMesh::Box, PrimitiveMesh::Cylinder, PrimitiveMesh::Sphere}) {
    Vec3 hi(-1e9f);
    for (auto& v : MeshData::Build(p, detail).vertices) hi = glm::max(hi, v.position);
    EXPECT_NEAR(hi.x, 0.5f, 1e-4);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4);
  }
}

TEST(RenderMeshDataTest, TheCoarseDetailOfARoundPrimitiveHasFarFewerTriangles) {
  for (int i = 0; i < kPrimitiveMeshCount; ++i) {
    const PrimitiveMesh p = PrimitiveMesh(i);
    SCOPED_TRACE(i);
    const size_t full = MeshData::Build(p).indices.size();
    const size_t coarse = MeshData::Build(p, MeshData::Detail::Coarse).indices.size();
    if (MeshData::HasCoarseDetail(p))
      EXPECT_LE(coarse * 2, full) << "at most half the triangles, or the coarse detail saves nothing worth its look";
    else
      EXPECT_EQ(coarse, full) << "a flat primitive has one detail";
  }
}

// A sphere sunk into the ground is drawn from the top band down: each band's triangles must lie
// between its edges, or leaving out the lower bands would cut into what shows.
TEST(RenderMeshDataTest, TheSphereGoesBandByBandFromTheTopDown) {
  for (MeshData::Detail detail : {MeshData::Detail::Full, MeshData::Detail::Coarse}) {
    SCOPED_TRACE(int(detail));
    MeshData m = MeshData::Build(PrimitiveMesh::Sphere, detail);
    const int bands = MeshData::SphereBands(detail);
    ASSERT_EQ(int(m.bandEnds.size()), bands);
    EXPECT_EQ(m.bandEnds.back(), m.indices.size());
    EXPECT_FLOAT_EQ(MeshData::SphereBandTop(detail, 0), 0.5f);
    uint32_t from = 0;
    for (int band = 0; band < bands; ++band) {
      ASSERT_GT(m.bandEnds[size_t(band)], from) << band;
      const float top = MeshData::SphereBandTop(detail, band);
      const float bottom = band + 1 < bands ? MeshData::SphereBandTop(detail, band + 1) : -0.5f;
      for (uint32_t i = from; i < m.bandEnds[size_t(band)]; ++i) {
        const float y = m.vertices[m.indices[i]].position.y;
        EXPECT_LE(y, top + 1e-5f) << "band " << band;
        EXPECT_GE(y, bottom - 1e-5f) << "band " << band;
      }
      from = m.bandEnds[size_t(band)];
    }
  }
  for (PrimitiveMesh p : {PrimitiveMesh::Box, PrimitiveMesh::Capsule, PrimitiveMesh::Cylinder})
    EXPECT_TRUE(MeshData::Build(p).bandEnds.empty()) << int(p);
}

TEST(RenderMeshDataTest, BoxTextureRunsAlongItsLengthOnTheLongFaces) {
  // Track boxes are long in z; their tread texture scrolls in v, so v must follow z there.
  MeshData m = MeshData::Build(PrimitiveMesh::Box);
  for (auto& v : m.vertices) {
    if (std::fabs(v.normal.z) > 0.5f) continue;
    EXPECT_NEAR(v.uv.y, v.position.z + 0.5f, 1e-5);
  }
}

float Luma(const uint8_t* p) { return (0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]) / 255.f; }

TEST(RenderTextureLibraryTest, EveryNamedTextureIsMadeOnceAndUnknownNamesAreNot) {
  TextureLibrary lib;
  for (auto name : TextureLibrary::Names()) {
    const auto* img = lib.Get(name);
    ASSERT_NE(img, nullptr) << name;
    EXPECT_GT(img->width, 0);
    EXPECT_EQ(img->rgba.size(), size_t(img->width * img->height * 4));
    EXPECT_EQ(lib.Get(name), img) << "made once";
  }
  for (const char* n : {"white", "tread", "ground", "checker", "smoke", "spark"}) EXPECT_TRUE(TextureLibrary::Knows(n)) << n;
  EXPECT_EQ(lib.Get("marble"), nullptr);
  EXPECT_FALSE(TextureLibrary::Knows("marble"));

  // Forgotten once uploaded, an image is made again, the same, if it is asked for again.
  const std::vector<uint8_t> ground = lib.Get("ground")->rgba;
  lib.Forget("ground");
  lib.Forget("marble");  // nothing to forget
  EXPECT_EQ(lib.Get("ground")->rgba, ground);
}

// Mip levels are made on the CPU: each texel the rounded mean of the texels it covers, a side of
// one texel kept at one, and every chain ends at 1 x 1 with the texture's mean colour kept.
TEST(RenderTextureLibraryTest, HalfSizeAveragesTheTexelsEachCoversDownToOneTexel) {
  TextureLibrary::Image wide;
  wide.width = 4;
  wide.height = 2;
  // Rows from the bottom; red counts 0..7 in tens, green tests the rounding of the means.
  for (int i = 0; i < 8; ++i) wide.rgba.insert(wide.rgba.end(), {uint8_t(i * 10), uint8_t(i < 4 ? 1 : 2), 255, 0});
  wide.rgba[4 * 5 + 1] = 4;  // the first block's green: 1, 1, 2, 4 -> mean 2
  TextureLibrary::Image half = TextureLibrary::HalfSize(wide);
  ASSERT_EQ(half.width, 2);
  ASSERT_EQ(half.height, 1);
  ASSERT_EQ(half.rgba.size(), 8u);
  EXPECT_EQ(half.rgba[0], (0 + 10 + 40 + 50) / 4);  // 25
  EXPECT_EQ(half.rgba[1], 2);                        // 1, 1, 2, 4: mean 2
  EXPECT_EQ(half.rgba[2], 255);
  EXPECT_EQ(half.rgba[4], (20 + 30 + 60 + 70) / 4);  // 45
  EXPECT_EQ(half.rgba[5], 2);                        // 1, 1, 2, 2: mean 1.5 rounds up
  TextureLibrary::Image one = TextureLibrary::HalfSize(TextureLibrary::HalfSize(half));
  EXPECT_EQ(one.width, 1);
  EXPECT_EQ(one.height, 1);
  EXPECT_EQ(one.rgba[0], (25 + 45 + 1) / 2);  // a one-texel side: the pair's mean

  TextureLibrary lib;
  for (auto name : TextureLibrary::Names()) {
    SCOPED_TRACE(std::string(name));
    const TextureLibrary::Image* img = lib.Get(name);
    double mean[4] = {};
    for (size_t i = 0; i < img->rgba.size(); ++i) mean[i % 4] += img->rgba[i];
    TextureLibrary::Image level = *img;
    int levels = 1;
    while (level.width > 1 || level.height > 1) {
      TextureLibrary::Image next = TextureLibrary::HalfSize(level);
      EXPECT_EQ(next.width, std::max(1, level.width / 2));
      EXPECT_EQ(next.height, std::max(1, level.height / 2));
      level = std::move(next);
      ++levels;
    }
    EXPECT_EQ(levels, 1 + int(std::log2(std::max(img->width, img->height))));
    const double texels = double(img->width) * img->height;
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(level.rgba[size_t(c)], mean[c] / texels, 2.0) << "channel " << c;
  }
}

TEST(RenderTextureLibraryTest, TreadHasPlatesAndGapsAcrossTheTrack) {
  TextureLibrary lib;
  const auto* t = lib.Get("tread");
  // Down one column (along v, the track's length) the plates and gaps alternate...
  float lo = 1, hi = 0;
  for (int y = 0; y < t->height; ++y) {
    float l = Luma(t->At(t->width / 4, y));
    lo = std::min(lo, l);
    hi = std::max(hi, l);
  }
  EXPECT_GT(hi - lo, 0.45f);
  // ...and the texture wraps: the last row runs into the first without a seam.
  EXPECT_NEAR(Luma(t->At(5, t->height - 1)), Luma(t->At(5, 0)), 0.15f);
}

TEST(RenderTextureLibraryTest, GroundTilesWithoutSeams) {
  TextureLibrary lib;
  const auto* g = lib.Get("ground");
  // Across the wrap, neighbours differ no more than neighbours anywhere else do.
  float wrap = 0, inside = 0;
  for (int y = 0; y < g->height; ++y) {
    wrap += std::fabs(Luma(g->At(g->width - 1, y)) - Luma(g->At(0, y)));
    inside += std::fabs(Luma(g->At(g->width / 2 - 1, y)) - Luma(g->At(g->width / 2, y)));
  }
  EXPECT_LT(wrap, inside * 1.5f + 1.f);
}

TEST(RenderTextureLibraryTest, SpritesAreSoftRoundShapesInAlpha) {
  TextureLibrary lib;
  for (const char* name : {"smoke", "spark"}) {
    const auto* s = lib.Get(name);
    int c = s->width / 2;
    EXPECT_GT(s->At(c, c)[3], 200) << name;
    EXPECT_LT(s->At(0, 0)[3], 10) << name;
    EXPECT_LT(s->At(c, 0)[3], 40) << name;
    EXPECT_EQ(s->At(c, c)[0], 255) << name << ": white, so that the material's tint decides the colour";
  }
}

TEST(RenderRibbonBuilderTest, BandFacesTheEyeOrLiesFlatWithItsWidth) {
  std::vector<GpuResources::RibbonVertex> out;
  RibbonBuilder::Node nodes[3];
  for (int i = 0; i < 3; ++i) nodes[i] = {{float(i) * 2, 0, 10}, {0, 1, 0}, Color(1, 1, 1, 1), 0.5f, float(i)};
  RibbonBuilder::Eye eye{{0, 0, 0}, {0, 0, 1}, false};
  ASSERT_EQ(RibbonBuilder::Append(out, nodes, 3, eye, false), 6u);
  for (int i = 0; i < 3; ++i) {
    Vec3 across = out[size_t(2 * i + 1)].position - out[size_t(2 * i)].position;
    EXPECT_NEAR(glm::length(across), 0.5f, 1e-5);
    EXPECT_NEAR(glm::dot(across, Vec3(1, 0, 0)), 0, 1e-5) << "across the line";
    Vec3 toEye = glm::normalize(eye.position - nodes[i].position);
    EXPECT_LT(std::fabs(glm::dot(glm::normalize(across), toEye)), 0.2f) << "seen broadside";
  }
  out.clear();
  RibbonBuilder::Append(out, nodes, 3, eye, true);
  for (auto& v : out) EXPECT_NEAR(v.position.y, 0, 1e-5) << "a skid mark lies on the ground";
  EXPECT_EQ(RibbonBuilder::Append(out, nodes, 1, eye, false), 0u);

  // A trail's head sitting on its newest point keeps the band's width and direction.
  nodes[2].position = nodes[1].position = {2, 0, 10};
  nodes[0].position = {0, 0, 10};
  out.clear();
  RibbonBuilder::Append(out, nodes, 3, eye, true);
  Vec3 lastAcross = out[5].position - out[4].position, firstAcross = out[1].position - out[0].position;
  EXPECT_NEAR(glm::distance(lastAcross, firstAcross), 0, 1e-5);
}

}  // namespace render_mesh_test
}  // namespace tl
