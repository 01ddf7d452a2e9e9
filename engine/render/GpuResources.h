// The GL objects every scene draws with, made once per graphics device: the built-in programs,
// one mesh per primitive, the named textures, the sun's shadow map and the streaming buffers of
// particles and ribbons. Scenes come and go; none of this is rebuilt when one loads. The
// textures are made on first use or, a piece at a time, while a scene loads in the background.
#pragma once
#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/AssetPreparation.h"
#include "engine/render/GlProgram.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/TextureLibrary.h"

namespace tl {

class GpuResources : public AssetPreparation {
 public:
  struct Mesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  // One drawn copy of a mesh: its model matrix and normal matrix as columns; the first normal
  // column's w says whether it receives shadows.
  struct MeshInstance {
    Vec4 model[4];
    Vec4 normal[3];
  };
  struct ParticleInstance {
    Vec4 posSize;  // world position, sprite size
    Vec4 color;
    Vec2 spin;     // cos and sin of the roll
  };
  struct RibbonVertex {
    Vec3 position;
    Vec4 color;
    Vec2 uv;
  };

  GpuResources() = default;
  ~GpuResources();
  GpuResources(const GpuResources&) = delete;

  bool Init(std::string& error);

  // "Lit", "LitPlain" (Lit without the texture), "Unlit", "Sky", "Particle", "Ribbon", "ShadowDepth", "Copy", "DepthCopy"; null for another name.
  const GlProgram* Program(std::string_view name) const;
  const Mesh& MeshFor(PrimitiveMesh m) const { return meshes_[int(m)]; }
  // The coarse detail of a round primitive (the full one for the flat primitives).
  const Mesh& CoarseMeshFor(PrimitiveMesh m) const {
    return MeshData::HasCoarseDetail(m) ? coarseMeshes_[int(m)] : meshes_[int(m)];
  }
  // The top `bands` bands of latitude of the sphere at a detail (1 to MeshData::SphereBands;
  // all of them is the whole sphere): the same buffers, fewer indices.
  const Mesh& SphereTop(MeshData::Detail detail, int bands) const;
  // The texture of that name, uploaded on first use; "white" for a name no one can make.
  GLuint Texture(std::string_view name);
  TextureLibrary& textures() { return textures_; }
  // The named textures not made yet; each piece uploads one of them.
  int PiecesLeft() const override;
  void PrepareNextPiece() override;

  // The sun's shadow map.
  GLuint shadowFramebuffer() const { return shadowFbo_; }
  GLuint shadowTexture() const { return shadowTex_; }
  int shadowSize() const { return shadowSize_; }

  // Streaming buffers, each written once a frame before its first draw; they grow only when a
  // frame needs more room.
  void UploadMeshInstances(const MeshInstance* data, size_t count);
  // Binds the mesh with its instance attributes pointing at `first`, so that one instanced draw
  // covers a run of copies.
  void BindMeshInstances(const Mesh& mesh, size_t first) const;
  GLuint particleVao() const { return particleVao_; }
  void UploadParticles(const ParticleInstance* data, size_t count);
  // Points the instance attributes at `first`, so that one draw covers one effect.
  void BindParticleRange(size_t first) const;
  GLuint ribbonVao() const { return ribbonVao_; }
  void UploadRibbons(const RibbonVertex* data, size_t count);
  GLuint emptyVao() const { return emptyVao_; }

 private:
  bool BuildProgram(const std::string& name, const Shader* shader, std::string& error);
  bool HasTexture(std::string_view name) const;
  // Builds the mesh; for the sphere, also its tops of fewer bands.
  void BuildMesh(PrimitiveMesh m, MeshData::Detail detail, Mesh& into);

  ShaderRegistry builtins_;  // the defaults of the material uniforms
  TextureLibrary textures_;
  std::vector<std::unique_ptr<GlProgram>> programs_;
  Mesh meshes_[kPrimitiveMeshCount];
  Mesh coarseMeshes_[kPrimitiveMeshCount];  // made for the round primitives only
  std::vector<Mesh> sphereTops_[2];  // by detail (full, coarse), [bands - 1]; they own nothing
  std::vector<std::pair<std::string, GLuint>> textureIds_;
  GLuint white_ = 0;
  float anisotropy_ = 1.f;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  // 1024 texels over the shadow square (about 0.2 m each at the game's 90 m shadow distance): a
  // quarter of the fill of 2048 for a software rasteriser, and still sharp at a tank's size.
  int shadowSize_ = 1024;
  // Each streaming buffer is a ring of three, one per frame in turn: a frame writes the one the
  // GPU finished with two frames ago, so a software rasteriser still drawing the last frame on
  // its threads is neither waited for nor made to copy, and no storage is allocated per frame.
  struct StreamRing {
    static constexpr int kSize = 3;
    GLuint ids[kSize] = {};
    size_t capacity[kSize] = {};
    int current = 0;
    GLuint id() const { return ids[current]; }
    void Make(size_t count, size_t stride);
    void Free();
    // Moves to the next buffer and writes `count` records of `stride` bytes at its start.
    void Write(const void* data, size_t count, size_t stride);
  };
  StreamRing instances_;
  GLuint particleVao_ = 0, particleQuad_ = 0;
  StreamRing particles_;
  GLuint ribbonVao_ = 0;
  StreamRing ribbons_;
  void PointRibbonAttributes() const;
  GLuint emptyVao_ = 0;
};

}  // namespace tl
