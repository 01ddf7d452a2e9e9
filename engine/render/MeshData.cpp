#include "engine/render/MeshData.h"

#include <cmath>

namespace tl {
namespace {

struct Builder {
  MeshData m;
  int segments = 20;  // around the y axis of the round primitives
  uint32_t Add(const Vec3& p, const Vec3& n, const Vec2& uv) {
    m.vertices.push_back({p, glm::normalize(n), uv});
    return uint32_t(m.vertices.size() - 1);
  }
  // Adds a triangle wound so that its face normal agrees with the vertex normals: then one rule
  // (the cross product of the edges points outwards) holds for every primitive.
  void Tri(uint32_t a, uint32_t b, uint32_t c) {
    const auto& va = m.vertices[a];
    const auto& vb = m.vertices[b];
    const auto& vc = m.vertices[c];
    Vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole or an apex)
    Vec3 n = va.normal + vb.normal + vc.normal;
    if (glm::dot(face, n) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
};

void Box(Builder& b) {
  // Per face: normal, u axis, v axis. Away from the end faces v runs along z, so a long box
  // (a track) scrolls its texture along its length.
  struct Face { Vec3 n, u, v; };
  const Face faces[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
  };
  for (auto& f : faces) {
    Vec3 c = f.n * 0.5f;
    uint32_t i0 = b.Add(c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
    uint32_t i1 = b.Add(c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
    uint32_t i2 = b.Add(c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
    uint32_t i3 = b.Add(c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
    b.Quad(i0, i1, i2, i3);
  }
}

void Disc(Builder& b, float y, float radius, float ny) {
  uint32_t centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  uint32_t first = uint32_t(b.m.vertices.size());
  for (int i = 0; i <= b.segments; ++i) {
    float a = 2 * math::Pi * float(i) / b.segments;
    float x = std::cos(a), z = std::sin(a);
    b.Add({x * radius, y, z * radius}, {0, ny, 0}, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
  }
  for (int i = 0; i < b.segments; ++i) b.Tri(centre, first + i, first + i + 1);
}

// A ring of side vertices from (r0, y0) to (r1, y1) with the given outward slope normal.
void Side(Builder& b, float r0, float y0, float r1, float y1, float v0, float v1) {
  uint32_t first = uint32_t(b.m.vertices.size());
  float slope = (r0 - r1) / (y1 - y0);  // normal's y per unit of horizontal
  for (int i = 0; i <= b.segments; ++i) {
    float a = 2 * math::Pi * float(i) / b.segments;
    float x = std::cos(a), z = std::sin(a);
    float u = float(i) / b.segments;
    Vec3 n{x, slope, z};
    b.Add({x * r0, y0, z * r0}, n, {u, v0});
    b.Add({x * r1, y1, z * r1}, n, {u, v1});
  }
  for (int i = 0; i < b.segments; ++i) {
    uint32_t a = first + 2 * i;
    b.Quad(a, a + 1, a + 3, a + 2);
  }
}

// Latitude rings of a sphere of `radius` between the polar angles, centred at `centreY`.
void SphereBand(Builder& b, float radius, float centreY, float theta0, float theta1, int rings, float v0, float v1) {
  uint32_t first = uint32_t(b.m.vertices.size());
  for (int r = 0; r <= rings; ++r) {
    float t = theta0 + (theta1 - theta0) * float(r) / float(rings);
    float y = std::cos(t), s = std::sin(t);
    for (int i = 0; i <= b.segments; ++i) {
      float a = 2 * math::Pi * float(i) / b.segments;
      Vec3 n{std::cos(a) * s, y, std::sin(a) * s};
      // Keep the pole normals defined: nudge them off the axis by nothing visible.
      if (s < 1e-6f) n = {0, y, 0};
      b.Add(n * radius + Vec3(0, centreY, 0), n, {float(i) / b.segments, v0 + (v1 - v0) * float(r) / float(rings)});
    }
  }
  const uint32_t row = b.segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int i = 0; i < b.segments; ++i) {
      uint32_t a = first + uint32_t(r) * row + uint32_t(i);
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
    b.m.bandEnds.push_back(uint32_t(b.m.indices.size()));
  }
}

void Plane(Builder& b, int cells) {
  uint32_t first = uint32_t(b.m.vertices.size());
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = float(i) / float(cells), v = float(j) / float(cells);
      b.Add({u - 0.5f, 0, v - 0.5f}, {0, 1, 0}, {u, v});
    }
  const uint32_t row = uint32_t(cells) + 1;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      uint32_t a = first + uint32_t(j) * row + uint32_t(i);
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
}

}  // namespace

MeshData MeshData::Build(PrimitiveMesh mesh, Detail detail) {
  Builder b;
  const bool coarse = detail == Detail::Coarse;
  if (coarse) b.segments = 8;
  switch (mesh) {
    case PrimitiveMesh::Box: Box(b); break;
    case PrimitiveMesh::Cylinder:
      Side(b, 0.5f, -0.5f, 0.5f, 0.5f, 0, 1);
      Disc(b, 0.5f, 0.5f, 1);
      Disc(b, -0.5f, 0.5f, -1);
      break;
    case PrimitiveMesh::Sphere: SphereBand(b, 0.5f, 0, 0, math::Pi, SphereBands(detail), 1, 0); break;
    case PrimitiveMesh::Capsule:
      SphereBand(b, 0.25f, 0.25f, 0, math::Pi / 2, coarse ? 3 : 8, 1, 0.75f);
      Side(b, 0.25f, -0.25f, 0.25f, 0.25f, 0.25f, 0.75f);
      SphereBand(b, 0.25f, -0.25f, math::Pi / 2, math::Pi, coarse ? 3 : 8, 0.25f, 0);
      b.m.bandEnds.clear();  // only the sphere is drawn by bands
      break;
    case PrimitiveMesh::Cone:
      Side(b, 0.5f, -0.5f, 0.f, 0.5f, 0, 1);
      Disc(b, -0.5f, 0.5f, -1);
      break;
    case PrimitiveMesh::Plane: Plane(b, 8); break;
    case PrimitiveMesh::Quad: {
      Vec3 n{0, 0, -1};
      uint32_t i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
      uint32_t i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
      uint32_t i2 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
      uint32_t i3 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
      b.Quad(i0, i1, i2, i3);
      break;
    }
  }
  return std::move(b.m);
}

float MeshData::SphereBandTop(Detail detail, int band) {
  return 0.5f * std::cos(math::Pi * float(band) / float(SphereBands(detail)));
}

float MeshData::BoundingRadius(PrimitiveMesh mesh) {
  switch (mesh) {
    case PrimitiveMesh::Box: return 0.8661f;  // half the diagonal
    case PrimitiveMesh::Sphere: return 0.5f;
    case PrimitiveMesh::Capsule: return 0.5f;
    case PrimitiveMesh::Plane:
    case PrimitiveMesh::Quad: return 0.7072f;
    default: return 0.7072f;  // cylinder and cone: corner of the unit square profile
  }
}

}  // namespace tl
