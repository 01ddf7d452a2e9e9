/*
 * Creates the GL objects that scenes share and streams instance, particle and ribbon records into
 * them. Init works in a fixed order, because an attribute pointer can only be set once the buffer
 * it refers to exists. Each Upload call moves its ring to another buffer, so the attribute
 * pointers must be set again afterwards: ribbons do this within the upload, meshes and particles
 * through their Bind calls. Textures made on demand and those made in the background go through
 * the same name list, so neither path repeats the other's work.
 */
#include "engine/render/GpuResources.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render/ShaderSources.h"
#include "engine/render/ShadowCache.h"

namespace tl {

// Also copes with an Init that stopped halfway: names never generated are 0, which the glDelete
// calls ignore. The GL context must still be current.
GpuResources::~GpuResources() {
  programs_.clear();
  for (Mesh* set : {meshes_, coarseMeshes_})
    for (int i = 0; i < kPrimitiveMeshCount; ++i) {
      glDeleteVertexArrays(1, &set[i].vao);
      glDeleteBuffers(1, &set[i].vbo);
      glDeleteBuffers(1, &set[i].ibo);
    }
  // Names that could not be made share the id of white_, so the same id can come up several times;
  // GL ignores a texture name that no longer exists.
  for (auto& [_, id] : textureIds_) glDeleteTextures(1, &id);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  instances_.Free();
  glDeleteVertexArrays(1, &particleVao_);
  glDeleteBuffers(1, &particleQuad_);
  particles_.Free();
  glDeleteVertexArrays(1, &ribbonVao_);
  ribbons_.Free();
  glDeleteVertexArrays(1, &emptyVao_);
}

// A program joins the list only after it has linked. The list holds pointers, so what Program()
// returned stays valid while the vector grows.
bool GpuResources::BuildProgram(const std::string& name, const Shader* shader, std::string& error) {
  ShaderSources src = ShaderSources::For(name);
  auto p = std::make_unique<GlProgram>();
  if (!p->Build(name, src.vertex, src.fragment, shader, error)) return false;
  programs_.push_back(std::move(p));
  return true;
}

bool GpuResources::Init(std::string& error) {
  // Sharper ground at a glancing view costs nothing on a GPU but a great deal on a software
  // rasteriser (Mesa's llvmpipe on CI machines), which gets plain trilinear filtering.
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  bool software = renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
  // 46 means GL 4.6, where anisotropic filtering became part of the core and needs no extension.
  if (!software && (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46))
    anisotropy_ = 8.f;
  for (const char* n : {"Lit", "Unlit", "Sky", "Particle"})
    if (!BuildProgram(n, builtins_.Find(n), error)) return false;
  // LitPlain and Ribbon borrow the property defaults of Lit and Particle. The three programs after
  // them pass no shader and so get no material slots.
  if (!BuildProgram("LitPlain", builtins_.Find("Lit"), error)) return false;
  if (!BuildProgram("Ribbon", builtins_.Find("Particle"), error)) return false;
  if (!BuildProgram("ShadowDepth", nullptr, error)) return false;
  if (!BuildProgram("Copy", nullptr, error)) return false;
  if (!BuildProgram("DepthCopy", nullptr, error)) return false;

  // Must come before the meshes, since BuildMesh points their instance attributes at this ring's
  // current buffer.
  instances_.Make(1024, sizeof(MeshInstance));
  for (int i = 0; i < kPrimitiveMeshCount; ++i) {
    BuildMesh(PrimitiveMesh(i), MeshData::Detail::Full, meshes_[i]);
    if (MeshData::HasCoarseDetail(PrimitiveMesh(i))) BuildMesh(PrimitiveMesh(i), MeshData::Detail::Coarse, coarseMeshes_[i]);
  }
  // Textures other than white follow on first use or as pieces of a background load (PrepareNextPiece):
  // making them all here held back the first frame by a tenth of a second.
  white_ = Texture("white");

  // The shadow map: depth compared in the sampler, outside its square everything is lit.
  if (!ShadowCache::MakeDepthMap(shadowSize_, shadowTex_, shadowFbo_)) {
    error = "the shadow map framebuffer is incomplete";
    return false;
  }

  // Particles: a unit quad shared by all, plus one instance record per particle.
  const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleQuad_);
  glBindBuffer(GL_ARRAY_BUFFER, particleQuad_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // The pointer call records the buffer bound at this moment, so attribute 0 keeps reading the
  // quad although particles_.Make binds other buffers next.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  // Each ring starts at a few times what level 20's busiest frames hold (a few hundred particles
  // and ribbon vertices) and grows, once, in a frame that needs more.
  particles_.Make(1024, sizeof(ParticleInstance));
  // These advance once per particle, while attribute 0 advances per vertex, so the quad's six
  // corners are repeated for each particle.
  for (GLuint a : {3u, 4u, 5u}) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // Relies on particleVao_ still being bound from above.
  BindParticleRange(0);

  glGenVertexArrays(1, &ribbonVao_);
  glBindVertexArray(ribbonVao_);
  ribbons_.Make(2048, sizeof(RibbonVertex));
  PointRibbonAttributes();

  // Holds no attributes. A core profile refuses to draw without a vertex array bound, even when
  // the shader reads no vertex data.
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);
  // GL keeps an error flag until it is read, so one check here covers the calls above. The code is
  // printed in decimal: GL_INVALID_ENUM shows as 1280.
  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = "GL error " + std::to_string(e) + " while setting up";
    return false;
  }
  return true;
}

void GpuResources::BuildMesh(PrimitiveMesh which, MeshData::Detail detail, Mesh& m) {
  MeshData data = MeshData::Build(which, detail);
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshData::Vertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glGenBuffers(1, &m.ibo);
  // The index buffer binding is stored in the vertex array, so it has to be made while m.vao is
  // bound; binding m.vao later brings it back.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)), data.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei s = sizeof(MeshData::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshData::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshData::Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshData::Vertex, uv)));
  // Locations 3 to 6 take the columns of the model matrix and 7 to 9 those of the normal matrix,
  // one step per copy. Both settings stay in the vertex array, so BindMeshInstances has only the
  // pointers to renew.
  for (GLuint a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  m.indexCount = GLsizei(data.indices.size());
  BindMeshInstances(m, 0);
  glBindVertexArray(0);
  if (which == PrimitiveMesh::Sphere) {
    auto& tops = sphereTops_[detail == MeshData::Detail::Coarse ? 1 : 0];
    tops.clear();
    for (uint32_t end : data.bandEnds) tops.push_back({m.vao, m.vbo, m.ibo, GLsizei(end)});
  }
}

const GpuResources::Mesh& GpuResources::SphereTop(MeshData::Detail detail, int bands) const {
  const auto& tops = sphereTops_[detail == MeshData::Detail::Coarse ? 1 : 0];
  // Counts out of range are clamped: with 8 entries, 0 gives the first and 20 the last. BuildMesh
  // must have filled the list for this detail, as an empty one has nothing to return.
  return tops[size_t(std::clamp(bands, 1, int(tops.size())) - 1)];
}

// Selects the run by shifting the pointers. With 16-byte Vec4s a record is 112 bytes, so `first` =
// 10 puts the model columns at byte 1120 and the normal columns at 1184. The vertex array stays
// bound for the draw that follows.
void GpuResources::BindMeshInstances(const Mesh& m, size_t first) const {
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
  const GLsizei stride = sizeof(MeshInstance);
  const size_t base = first * sizeof(MeshInstance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + c * sizeof(Vec4)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(7 + c, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(MeshInstance, normal) + c * sizeof(Vec4)));
}

// `count` must be above zero, because Write grows a buffer by doubling its capacity. `current`
// stays 0, so the first Write goes to buffer 1.
void GpuResources::StreamRing::Make(size_t count, size_t stride) {
  glGenBuffers(kSize, ids);
  for (int i = 0; i < kSize; ++i) {
    capacity[i] = count;
    glBindBuffer(GL_ARRAY_BUFFER, ids[i]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * stride), nullptr, GL_STREAM_DRAW);
  }
}

void GpuResources::StreamRing::Free() {
  glDeleteBuffers(kSize, ids);
  for (GLuint& id : ids) id = 0;
}

void GpuResources::StreamRing::Write(const void* data, size_t count, size_t stride) {
  // The ring moves on even for a count of 0, so id() changes with every call and pointers set
  // earlier refer to the previous buffer.
  current = (current + 1) % kSize;
  glBindBuffer(GL_ARRAY_BUFFER, ids[current]);
  // 3000 records in a buffer of 1024 raise it to 2048, then 4096. Each buffer of the ring has its
  // own capacity and grows when its own turn needs it. The new storage keeps the buffer's name, so
  // id() is unaffected.
  if (count > capacity[current]) {
    while (capacity[current] < count) capacity[current] *= 2;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity[current] * stride), nullptr, GL_STREAM_DRAW);
  }
  if (count) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(count * stride), data);
}

// Call BindMeshInstances after this and before drawing; until then the meshes still point at the
// buffer of an earlier upload.
void GpuResources::UploadMeshInstances(const MeshInstance* data, size_t count) {
  instances_.Write(data, count, sizeof(MeshInstance));
}

void GpuResources::PointRibbonAttributes() const {
  glBindVertexArray(ribbonVao_);
  glBindBuffer(GL_ARRAY_BUFFER, ribbons_.id());
  const GLsizei rs = sizeof(RibbonVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, rs, reinterpret_cast<void*>(offsetof(RibbonVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, rs, reinterpret_cast<void*>(offsetof(RibbonVertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, rs, reinterpret_cast<void*>(offsetof(RibbonVertex, uv)));
  glBindVertexArray(0);
}

const GlProgram* GpuResources::Program(std::string_view name) const {
  for (auto& p : programs_)
    if (p->name() == name) return p.get();
  return nullptr;
}

// Names that ended up as white count as present too, so PiecesLeft falls to 0 even if some image
// cannot be made.
bool GpuResources::HasTexture(std::string_view name) const {
  for (auto& [n, id] : textureIds_)
    if (n == name) return true;
  return false;
}

int GpuResources::PiecesLeft() const {
  int left = 0;
  for (auto name : TextureLibrary::Names()) left += HasTexture(name) ? 0 : 1;
  return left;
}

// Handles the first missing name in the library's order and returns, which keeps each call to one
// upload. With nothing left it does nothing.
void GpuResources::PrepareNextPiece() {
  for (auto name : TextureLibrary::Names())
    if (!HasTexture(name)) {
      Texture(name);
      return;
    }
}

GLuint GpuResources::Texture(std::string_view name) {
  for (auto& [n, id] : textureIds_)
    if (n == name) return id;
  const TextureLibrary::Image* img = textures_.Get(name);
  if (!img) {
    // Remember the miss too, so that a misspelt name costs one search, not one per frame.
    textureIds_.emplace_back(std::string(name), white_);
    return white_;
  }
  // Whatever unit is active keeps its texture: a frame may be in the middle of using it.
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
  // The smaller levels are made here rather than by glGenerateMipmap, which Mesa's llvmpipe
  // runs as a draw whose shader it first compiles: a tenth of a second before the first frame
  // for "white", and memory held for the rest of the run.
  TextureLibrary::Image level;
  int mipLevel = 0;
  // Mipmapped filtering needs the whole chain down to 1x1, or GL treats the texture as incomplete.
  // A 4x4 image adds level 1 at 2x2 and level 2 at 1x1; a 1x1 image adds none. From the second
  // pass on `above` is `level` itself, replaced only once HalfSize has returned.
  for (const TextureLibrary::Image* above = img; above->width > 1 || above->height > 1; above = &level) {
    level = TextureLibrary::HalfSize(*above);
    ++mipLevel;
    glTexImage2D(GL_TEXTURE_2D, mipLevel, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 level.rgba.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping stops linear filtering from blending a sprite's edge with its opposite side; other
  // textures repeat so that they can tile.
  bool sprite = name == "smoke" || name == "spark";
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, sprite ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, sprite ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  if (anisotropy_ > 1.f)
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  textureIds_.emplace_back(std::string(name), id);
  textures_.Forget(name);  // GL has its own copy
  return id;
}

// Unlike BindMeshInstances this binds no vertex array: the caller must have particleVao_ bound, or
// the pointers land in another one. Needed again after each UploadParticles, which switches
// buffers.
void GpuResources::BindParticleRange(size_t first) const {
  glBindBuffer(GL_ARRAY_BUFFER, particles_.id());
  const GLsizei s = sizeof(ParticleInstance);
  const size_t base = first * sizeof(ParticleInstance);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(base + offsetof(ParticleInstance, posSize)));
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
  glVertexAttribPointer(5, 2, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(base + offsetof(ParticleInstance, spin)));
}

void GpuResources::UploadParticles(const ParticleInstance* data, size_t count) {
  particles_.Write(data, count, sizeof(ParticleInstance));
}

void GpuResources::UploadRibbons(const RibbonVertex* data, size_t count) {
  ribbons_.Write(data, count, sizeof(RibbonVertex));
  // The write moved to another buffer, so without this ribbonVao_ would go on reading an earlier
  // upload. It leaves no vertex array bound, so bind ribbonVao_ again before drawing.
  PointRibbonAttributes();
}

}  // namespace tl
