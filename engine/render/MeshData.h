// The primitive meshes every renderer draws with, generated once each. Every primitive fits the
// unit cube centred on the origin: the box is 1 x 1 x 1, the cylinder, cone and sphere are 1 wide
// and 1 high, the capsule 0.5 wide and 1 high (all along y), the plane is 1 x 1 facing up (+y)
// and the quad 1 x 1 facing back (-z), towards a camera that looks along +z. Triangles are wound
// so that the front face is clockwise on screen in the game's left-handed world.
#pragma once
#include "engine/core/EnumNames.h"
#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace tl {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Capsule, Cone, Plane, Quad };
constexpr int kPrimitiveMeshCount = 7;

struct MeshData {
  struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  // The sphere's triangles go band by band of latitude from the top down: the index count at
  // the end of each band, so that the first bandEnds[k - 1] indices draw the top k bands. Empty
  // for the other primitives.
  std::vector<uint32_t> bandEnds;

  // Coarse: the round primitives with 8 segments around instead of 20 (and fewer rings), for
  // copies that cover only a few pixels; the flat ones are the same at both details.
  enum class Detail { Full, Coarse };
  static MeshData Build(PrimitiveMesh mesh, Detail detail = Detail::Full);
  static bool HasCoarseDetail(PrimitiveMesh mesh) {
    return mesh == PrimitiveMesh::Cylinder || mesh == PrimitiveMesh::Sphere || mesh == PrimitiveMesh::Capsule ||
           mesh == PrimitiveMesh::Cone;
  }
  // Radius of the sphere around the origin that holds the mesh (for culling).
  static float BoundingRadius(PrimitiveMesh mesh);
  // The sphere's bands of latitude at a detail, and the height (in the mesh's own units, -0.5 to
  // 0.5) of the top edge of band `band` (0 is the top band).
  static int SphereBands(Detail detail) { return detail == Detail::Coarse ? 6 : 10; }
  static float SphereBandTop(Detail detail, int band);
};

// How scene files name the values.
template <> struct EnumNames<PrimitiveMesh> {
  static constexpr std::string_view names[] = {"Box", "Cylinder", "Sphere", "Capsule", "Cone", "Plane", "Quad"};
};

}  // namespace tl
