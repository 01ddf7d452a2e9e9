// Draws one frame of a RenderWorld with GL: gathers what is visible, fills the sun's shadow map
// (the casters that stand still come from a cached depth map, see ShadowCache), then draws each
// camera's viewport (opaque meshes in runs of equal state, near runs first, the sky, blended
// meshes back to front, particles, trails and lines). Every pass is culled and sorted first, so
// that the copies of all passes (and the ribbons of all cameras) go to the GPU in one upload a
// frame into buffers that only grow: a software rasteriser is never made to wait for, or copy,
// a buffer that an earlier pass of the frame still reads. Its lists are kept from frame to
// frame, so a steady frame allocates nothing and creates no GL object.
#pragma once
#include <optional>
#include <vector>

#include <chrono>
#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/CameraCache.h"
#include "engine/render/GpuResources.h"
#include "engine/render/ResolutionScale.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RibbonBuilder.h"
#include "engine/render/ShadowCache.h"

namespace tl {

class Material;
class MeshRenderer;
class ParticleEffect;
class RenderWorld;

class FrameRenderer {
 public:
  explicit FrameRenderer(GpuResources& gpu);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  void Draw(RenderWorld& world, int width, int height);

  // What the last frame drew, for tests of culling.
  struct Stats {
    int shadowCasters = 0;
    int meshesDrawn = 0;  // over every camera that drew
    int coarseMeshesDrawn = 0;  // of those, with the coarse detail
    long meshTriangles = 0;  // the meshes' triangles handed to the driver, the sun's map included
    float resolutionScale = 1.f;  // of the 3D view's width and height
    int camerasDrawn = 0;  // cameras that drew anew; a cached camera that is not due only shows its picture
    int instanceUploads = 0;
    int shadowCastersDrawn = 0;  // into the sun's map this frame: the moving ones, and the still ones when their cache was redrawn
    bool stillShadowsRedrawn = false;
  };
  const Stats& stats() const { return stats_; }

  // Whether the casters that stand still are drawn once into a cached depth map (on by default);
  // off, every caster is drawn into the sun's map every frame (and the cache is left as it is:
  // it is checked against the scene before every use anyway).
  void SetShadowCaching(bool on);
  // Whether frames go to the rasteriser in parts and the cached shadow is copied by a draw (on a
  // software rasteriser of several threads, see GraphicsDevice::parallelRasteriser); tests force
  // either way to compare them.
  void SetDrawInParts(bool on) { drawInParts_ = on; }
  bool shadowCaching() const { return shadowCaching_; }
  // A caster whose pose has not changed for this many frames counts as standing still.
  static constexpr uint32_t kStillFrames = 30;

 private:
  struct Item {
    MeshRenderer* renderer;
    Material* material;
    const GlProgram* program;
    const GpuResources::Mesh* mesh;
    const GpuResources::Mesh* coarseMesh;  // the same as mesh for a flat primitive
    GpuResources::MeshInstance instance;
    Vec3 centre;
    float radius;
    float distance;  // from the current camera
    int layer;
    bool cast, receive, blend;
    bool still;  // has kept its pose for kStillFrames
  };
  struct EffectDraw {
    ParticleEffect* effect;
    Material* material;
    size_t first, count;
    float distance;
    int layer;
  };
  struct RibbonDraw {
    Material* material;
    GLint first;
    GLsizei count;
  };
  struct View {
    Mat4 view{1.f}, proj{1.f}, viewProj{1.f}, invViewProj{1.f};
    Vec3 position{0.f}, forward{0, 0, 1};
    bool orthographic = false;
    Vec4 planes[6];
    LayerMask mask;
    float pixelsPerUnit = 0;  // at one unit ahead; 0 for an orthographic view (no distance cull)
  };
  // A run of draw_ (and of the uploaded copies, which follow the same order).
  struct Pass {
    uint32_t first = 0, count = 0;
  };
  struct CameraPass {
    Camera* camera;
    View view;
    Pass opaque, blended;
    uint32_t firstRibbon = 0, ribbonCount = 0;
    CameraCache* cache = nullptr;  // for a camera that redraws at an interval
    bool redraw = true;
  };
  struct Environment {
    Vec3 lightDir{0, 1, 0};  // towards the sun
    Vec3 lightColor{0.f};
    Vec3 ambient{0.5f};
    Vec4 fogColor{0.f}, fogParams{0.f};
    Material* sky = nullptr;
    Mat4 shadowViewProj{1.f}, shadowMatrix{1.f};
    Vec4 shadowParams{0.f};
  };

  void Gather(RenderWorld& world);
  // Points the item at the top bands of its sphere that reach above `ground` (a sphere level in
  // the world); false when none does.
  bool DrawSphereAboveGround(const Mat4& model, float ground, Item& it) const;
  void PackParticles(RenderWorld& world);
  void PrepareEnvironment(RenderWorld& world);
  // The sun's square and its casters; false when there are no shadows this frame.
  bool PrepareShadow(RenderWorld& world);
  void DrawShadow();
  void BeginShadowPass(int size);
  void PrepareCamera(Camera& camera, RenderWorld& world);
  // Reorders the sorted runs of equal mesh, material and program in draw_[first, last) near to far.
  void OrderRunsNearFirst(uint32_t first, uint32_t last);
  void UploadInstances();
  void DrawCamera(const CameraPass& pass);
  void DrawView(const CameraPass& pass, const Camera::PixelRect& r);
  CameraCache& CacheFor(const Camera& camera);
  // The camera's viewport in the frame's target (smaller by the resolution scale).
  Camera::PixelRect TargetRect(const Camera& camera) const;
  // Picks this frame's resolution scale; true when the view is drawn into the smaller target.
  bool ChooseScale(RenderWorld& world, int width, int height);
  void DropCachesOfGoneCameras(RenderWorld& world);
  void SetFrameUniforms(const View& v);
  void DrawItems(const Pass& pass, bool blended);
  // Draws each run of equal mesh (and material, unless only depth is drawn) of the pass with one
  // instanced call.
  void DrawRuns(const Pass& pass, const GlProgram* fixedProgram, bool blended);
  void DrawSky();
  void DrawParticles(const View& v);
  void BuildRibbons(CameraPass& pass, RenderWorld& world);
  void DrawRibbons(const CameraPass& pass);
  void BindMaterial(const GlProgram& p, const Material& m);
  static void ExtractPlanes(const Mat4& viewProj, Vec4 planes[6]);
  static bool Visible(const Vec4 planes[6], const Vec3& c, float r);

  GpuResources& gpu_;
  const GlProgram* lit_;
  const GlProgram* litPlain_;  // "Lit" for materials on the white texture: no texture lookup
  const GlProgram* unlit_;
  const GlProgram* sky_;
  const GlProgram* particle_;
  const GlProgram* ribbon_;
  const GlProgram* shadow_;
  const GlProgram* copy_;
  const GlProgram* depthCopy_;
  std::vector<std::unique_ptr<CameraCache>> caches_;
  // The 3D view at a reduced resolution is drawn into the screen's lower-left corner; this
  // colour-only copy of the corner is what is stretched over the screen. It is made when the
  // view first gets smaller and again only when a larger corner needs it.
  ResolutionScale scaler_;
  float scale_ = 1.f;
  std::chrono::steady_clock::time_point lastDraw_{};
  RenderTarget scaledView_;
  RenderSettings defaults_;  // the environment of a scene without RenderSettings
  Environment env_;
  std::vector<Item> items_;
  // An entry of draw_ is an item's index; with this bit set the item is drawn with its coarse mesh.
  static constexpr uint32_t kCoarse = 1u << 31;
  const Item& ItemOf(uint32_t entry) const { return items_[entry & ~kCoarse]; }
  const GpuResources::Mesh* MeshOf(uint32_t entry) const {
    return (entry & kCoarse) ? ItemOf(entry).coarseMesh : ItemOf(entry).mesh;
  }
  std::vector<uint32_t> draw_;  // item entries, pass after pass
  Pass stillShadowPass_, movingShadowPass_;  // the still pass is filled only when its cache is redrawn
  ShadowCache shadowCache_;
  bool shadowCaching_ = true;
  // On a software rasteriser of several threads the views are handed to the rasteriser in parts of about
  // this many triangles, so that it draws one part while the CPU prepares the next; each part
  // costs it a reload of the view's tiles. 0: in one part.
  static constexpr long kTrianglesPerPart = 8000;
  long trianglesPerPart_ = 0;
  std::optional<bool> drawInParts_;  // set by tests; else the device decides
  // The same choice copies the cached shadow by a draw rather than by the driver's copy.
  bool drawsInParts() const { return trianglesPerPart_ > 0; }
  long trianglesInPart_ = 0;
  bool useShadowCache_ = false;  // this frame
  std::vector<ShadowCache::Caster> stillCasters_;
  GLuint shadowTexture_ = 0;  // what the cameras sample this frame
  bool shadows_ = false;
  std::vector<CameraPass> cameraPasses_;
  Stats stats_;
  std::vector<GpuResources::MeshInstance> meshInstances_;
  std::vector<GpuResources::ParticleInstance> instances_;
  std::vector<EffectDraw> effects_;
  std::vector<uint32_t> effectOrder_;
  std::vector<GpuResources::RibbonVertex> ribbonVertices_;
  std::vector<RibbonBuilder::Node> nodes_;
  std::vector<RibbonDraw> ribbonDraws_;
  std::vector<Camera*> cameraOrder_;
  struct Run {
    uint32_t first, count;
    float farSide;  // the least distance + radius of its copies
  };
  std::vector<Run> runs_;
  std::vector<uint32_t> reordered_;
};

}  // namespace tl
