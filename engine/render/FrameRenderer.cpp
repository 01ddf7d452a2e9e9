/*
 * Draws one frame: the sun's shadow map, then the cameras' views in ascending depth. Gather turns
 * renderers into items_; the Prepare methods cull and sort them into draw_, one list in which each
 * pass is a range and each entry an item's index, perhaps marked kCoarse. UploadInstances copies
 * the instances in the order of draw_, so a position there is also a position in the GPU's buffer:
 * neither list may change between that upload and the last DrawRuns. The lists are members,
 * cleared and refilled, so their memory is kept from frame to frame.
 */
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Scene.h"
#include "engine/render/CameraCache.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"

namespace tl {
namespace {

// What counts as blended casts no shadow, is sorted far to near and writes no depth.
bool IsBlended(const Material& m) {
  return m.renderQueue() >= 2500 || m.IsKeywordEnabled("_ALPHABLEND_ON");
}

bool IsAdditive(const Material& m) { return m.IsKeywordEnabled("_ADDITIVE"); }

void BlendFor(const Material& m) {
  glEnable(GL_BLEND);
  if (IsAdditive(m)) glBlendFunc(GL_ONE, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// A mesh whose bounding sphere would cover less than this many pixels of radius is not drawn.
constexpr float kMinPixelRadius = 0.75f;
// Below this many pixels (or shadow texels) of radius a round mesh is drawn with its coarse
// detail: its outline then strays from the fine one's by under a pixel, and a software
// rasteriser transforms and sets up a fifth of the triangles.
constexpr float kCoarsePixelRadius = 12.f;

// The columns are the images of the three axes, so the longest is the largest scale whatever the
// rotation: scale (1, 3, 2) gives 3. One root is taken, after the squares are compared.
float MaxScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

}  // namespace

FrameRenderer::FrameRenderer(GpuResources& gpu)
    : gpu_(gpu),
      lit_(gpu.Program("Lit")),
      litPlain_(gpu.Program("LitPlain")),
      unlit_(gpu.Program("Unlit")),
      sky_(gpu.Program("Sky")),
      particle_(gpu.Program("Particle")),
      ribbon_(gpu.Program("Ribbon")),
      shadow_(gpu.Program("ShadowDepth")),
      copy_(gpu.Program("Copy")),
      depthCopy_(gpu.Program("DepthCopy")) {
  items_.reserve(1024);
  draw_.reserve(4096);
  cameraPasses_.reserve(8);
  caches_.reserve(8);
  meshInstances_.reserve(4096);
  instances_.reserve(4096);
  effects_.reserve(128);
  effectOrder_.reserve(128);
  ribbonVertices_.reserve(4096);
  // One more than a trail's capacity, for the node BuildRibbons adds at the object's present
  // place.
  nodes_.reserve(TrailRenderer::kCapacity + 1);
  ribbonDraws_.reserve(64);
  runs_.reserve(1024);
  stillCasters_.reserve(1024);
  reordered_.reserve(4096);
  cameraOrder_.reserve(8);
}

// Defined here, where CameraCache is a complete type, as destroying the unique_ptrs in caches_
// requires.
FrameRenderer::~FrameRenderer() = default;

// ---------------------------------------------------------------- resolution

bool FrameRenderer::ChooseScale(RenderWorld& world, int width, int height) {
  // Reset before any return: TargetRect and Draw read scale_ whatever this method answers.
  scale_ = 1.f;
  const GraphicsDevice* device = world.device();
  if (!device || !copy_) return false;
  // A forced scale answers true even at 1, so Draw's copy and stretch then run too; a dynamic
  // scale of 1 skips them.
  if (device->forcedResolutionScale() > 0.f) {
    scale_ = stats_.resolutionScale = device->forcedResolutionScale();
    return true;
  }
  if (!device->dynamicResolution()) return false;
  // The time from the last frame's drawing to this one's is the whole frame: game, HUD, present.
  const auto now = std::chrono::steady_clock::now();
  // The first frame has no earlier one to be measured from: it keeps scale 1 and just starts the
  // clock.
  if (lastDraw_ != std::chrono::steady_clock::time_point{})
    scale_ = scaler_.Update(std::chrono::duration<float>(now - lastDraw_).count());
  lastDraw_ = now;
  stats_.resolutionScale = scale_;
  return scale_ < 1.f;
}

Camera::PixelRect FrameRenderer::TargetRect(const Camera& camera) const {
  Camera::PixelRect r = camera.pixelRect();
  if (scale_ >= 1.f) return r;
  // The far edges are taken before r.x and r.y are overwritten. Scaling edges rather than sizes
  // keeps neighbours touching: at scale 0.5, x 101 with width 100 becomes 51 to 101, and a
  // neighbour starting at 201 also starts at 101.
  const int x1 = int(std::lround(float(r.x + r.width) * scale_)), y1 = int(std::lround(float(r.y + r.height) * scale_));
  r.x = int(std::lround(float(r.x) * scale_));
  r.y = int(std::lround(float(r.y) * scale_));
  r.width = std::max(1, x1 - r.x);
  r.height = std::max(1, y1 - r.y);
  return r;
}

// ---------------------------------------------------------------- gathering

bool FrameRenderer::DrawSphereAboveGround(const Mat4& model, float ground, Item& it) const {
  // Only a sphere whose own y stays the world's vertical has level bands; any other is drawn whole.
  if (model[0].y != 0.f || model[2].y != 0.f || model[1].x != 0.f || model[1].z != 0.f || model[1].y <= 0.f)
    return true;
  // The bands whose top edge is above the ground, counted from the top; the rest lie wholly below.
  auto bandsAbove = [&](MeshData::Detail detail) {
    // A band's top is a height in the mesh's own space; with the matrices let through above, only
    // the y scale and the y position act on it. For a centre at height 1 and scale 2, a top at
    // 0.25 lies at 1.5.
    int bands = 0;
    while (bands < MeshData::SphereBands(detail) && model[3].y + model[1].y * MeshData::SphereBandTop(detail, bands) > ground)
      ++bands;
    return bands;
  };
  const int full = bandsAbove(MeshData::Detail::Full);
  // Nothing shows, and Gather then drops the item altogether, so it casts no shadow either.
  if (full == 0) return false;
  if (full < MeshData::SphereBands(MeshData::Detail::Full)) it.mesh = &gpu_.SphereTop(MeshData::Detail::Full, full);
  // The coarse sphere is cut by its own bands. It keeps at least one, since the full sphere has
  // already been found to show.
  const int coarse = bandsAbove(MeshData::Detail::Coarse);
  if (coarse < MeshData::SphereBands(MeshData::Detail::Coarse))
    it.coarseMesh = &gpu_.SphereTop(MeshData::Detail::Coarse, std::max(1, coarse));
  return true;
}

void FrameRenderer::Gather(RenderWorld& world) {
  items_.clear();
  for (MeshRenderer* r : world.meshRenderers()) {
    if (r->IsBeingDestroyed()) continue;  // gone from the picture at once, from the scene at the frame's end
    Material* m = r->drawnMaterial();
    if (!m || !m->shader()) continue;
    const Shader& s = *m->shader();
    if (s.usage == Shader::Usage::External || s.usage == Shader::Usage::Sky) continue;
    // Every shader program but Lit falls to the unlit one here; a lit material that samples no
    // main texture gets the plain variant.
    const GlProgram* program = s.program != "Lit" ? unlit_ : m->samplesMainTexture() ? lit_ : litPlain_;
    Item it;
    it.renderer = r;
    it.material = m;
    it.program = program;
    it.mesh = &gpu_.MeshFor(r->mesh);
    it.coarseMesh = &gpu_.CoarseMeshFor(r->mesh);
    const Mat4 model = r->localToWorldMatrix();
    const glm::mat3 linear(model);
    if (std::fabs(glm::determinant(linear)) < 1e-12f) continue;  // squashed flat: nothing to see
    if (r->mesh == PrimitiveMesh::Sphere && r->hiddenBelowHeight > MeshRenderer::kNothingHidden &&
        !DrawSphereAboveGround(model, r->hiddenBelowHeight, it))
      continue;  // all of it under the ground
    // The inverse transpose keeps normals at right angles to their surface under uneven scale: at
    // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0). A flat matrix has no inverse, so
    // the determinant test has to come first.
    const glm::mat3 normal = glm::transpose(glm::inverse(linear));
    for (int c = 0; c < 4; ++c) it.instance.model[c] = model[c];
    for (int c = 0; c < 3; ++c) it.instance.normal[c] = Vec4(normal[c], 0.f);
    // The normal's spare w carries the shadow flag in the instance itself, so copies that differ
    // only in it can still share one draw call.
    it.instance.normal[0].w = r->receiveShadows ? 1.f : 0.f;
    it.centre = Vec3(model[3]);
    it.radius = MeshData::BoundingRadius(r->mesh) * MaxScale(model);
    it.distance = 0;
    it.layer = r->object().layer;
    // An item is still once its matrix has been exactly the same for kStillFrames gatherings in a
    // row; the slightest change starts the count again. The count stops at that limit, so it
    // cannot overflow. It lives in the renderer because items_ is rebuilt every frame.
    if (model != r->motion.model) {
      r->motion.model = model;
      r->motion.stillFrames = 0;
    } else if (r->motion.stillFrames < kStillFrames) {
      ++r->motion.stillFrames;
    }
    it.still = r->motion.stillFrames >= kStillFrames;
    it.cast = r->castShadows;
    it.receive = r->receiveShadows;
    it.blend = IsBlended(*m) || s.usage == Shader::Usage::Particle;
    items_.push_back(it);
  }
}

// Puts the particles of all effects into one buffer, uploaded once and shared by the cameras. Each
// effect remembers its range: effects of 3 and 5 particles start at 0 and 3. The distance is left
// 0 here, as it depends on the camera; DrawParticles fills it in.
void FrameRenderer::PackParticles(RenderWorld& world) {
  instances_.clear();
  effects_.clear();
  for (ParticleEffect* e : world.particleEffects()) {
    int n = e->particleCount();
    Material* m = e->drawnMaterial();
    if (n == 0 || !m) continue;
    size_t first = instances_.size();
    for (int i = 0; i < n; ++i) {
      const auto& p = e->particle(i);
      Color c = e->ParticleColor(i);
      // Rotation goes over as its cosine and sine, worked out once per particle.
      instances_.push_back({Vec4(e->ParticleWorldPosition(i), e->ParticleSize(i)), c.ToVec4(),
                            Vec2(std::cos(p.rotation), std::sin(p.rotation))});
    }
    effects_.push_back({e, m, first, size_t(n), 0.f, e->object().layer});
  }
  gpu_.UploadParticles(instances_.data(), instances_.size());
}

void FrameRenderer::PrepareEnvironment(RenderWorld& world) {
  RenderSettings* rs = world.settings();
  const RenderSettings& s = rs ? *rs : defaults_;
  env_.sky = rs ? rs->skyMaterial() : world.materials().Find("Sky");
  env_.ambient = Vec3(s.ambientColor.r, s.ambientColor.g, s.ambientColor.b);
  env_.fogColor = s.fogColor.ToVec4();
  // The mode is sent one higher than its enum value, which leaves 0 to mean no fog.
  env_.fogParams = Vec4(s.fog ? float(int(s.fogMode) + 1) : 0.f, s.fogDensity, s.fogStart, s.fogEnd);
  if (Light* sun = world.sun()) {
    // Turned round to point towards the sun, against the way its light travels.
    env_.lightDir = -glm::normalize(sun->direction());
    env_.lightColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * std::max(0.f, sun->intensity);
  } else {
    // Without a sun the colour is black, but the direction stays a unit vector.
    env_.lightDir = Vec3(0, 1, 0);
    env_.lightColor = Vec3(0.f);
  }
}

// ---------------------------------------------------------------- the sun's shadow map

bool FrameRenderer::PrepareShadow(RenderWorld& world) {
  // Set before the early return, so that a frame without a sun's shadow has strength 0, empty
  // passes and a texture for DrawView to bind, rather than last frame's values.
  env_.shadowParams = Vec4(0.f);
  stillShadowPass_ = movingShadowPass_ = Pass{uint32_t(draw_.size()), 0};
  useShadowCache_ = false;
  shadowTexture_ = gpu_.shadowTexture();
  Light* sun = world.sun();
  Camera* ref = world.mainCamera();
  if (!sun || !sun->shadows || sun->shadowStrength <= 0 || !ref || !shadow_) return false;

  // Cover the part of the main camera's view nearer than the shadow distance with one square.
  const Transform& ct = ref->transform();
  const Vec3 camPos = ct.position(), camFwd = ct.forward();
  const float aspect = ref->aspect();
  const float d = std::max(1.f, std::min(sun->shadowDistance, ref->farClipPlane));
  float halfH, halfW;
  if (ref->orthographic) {
    halfH = ref->orthographicSize;
  } else {
    halfH = d * std::tan(glm::radians(ref->fieldOfView) * 0.5f);
  }
  halfW = halfH * aspect;
  const Vec3 centre = camPos + camFwd * (d * 0.5f);
  // The radius of a ball round the centre that reaches the far corners: for d = 40, halfW = 20 and
  // halfH = 10 it is the root of 400 + 100 + 400, which is 30. It depends on the lens and not on
  // where the camera looks, so turning the camera does not resize the square.
  const float viewRadius = std::ceil(std::sqrt(halfW * halfW + halfH * halfH + d * d * 0.25f));

  const Vec3 L = sun->direction();
  // lookAt needs an up vector that is not parallel to the view, so a sun almost overhead takes z
  // instead of y.
  const Vec3 up = std::fabs(L.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // Looks from the world's origin, not from the camera: the steps the square moves in then belong
  // to a grid that stays fixed while the sun does.
  const Mat4 lightView = glm::lookAtLH(Vec3(0.f), L, up);
  Vec3 c = Vec3(lightView * Vec4(centre, 1.f));
  // The square is a sixteenth wider than the view needs and moves in steps of that margin, so
  // that it stays put while the camera moves a few metres: the cache of still casters survives
  // a driving tank for a while, and shadow edges do not crawl. The steps are whole texels.
  const int size = gpu_.shadowSize();
  const float radius = viewRadius * (1.f + 1.f / 16.f);
  const float texel = 2.f * radius / float(size);
  // For a view radius of 64 and a map of 2048 texels, radius is 68, a texel 0.0664 and the margin
  // of 4 holds 60 whole texels, so the stride is 3.98. Rounding down shifts the centre by less
  // than a stride, which the margin takes up, so the view stays covered. One texel is the least
  // step when the margin is smaller than that.
  const float stride = std::max(texel, std::floor((radius - viewRadius) / texel) * texel);
  c.x = std::floor(c.x / stride) * stride;
  c.y = std::floor(c.y / stride) * stride;
  c.z = std::floor(c.z / stride) * stride;
  const float reachBack = 150.f;  // casters between the sun and the square (tall things, hills)
  const Mat4 lightProj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius - reachBack,
                                         c.z + radius);
  env_.shadowViewProj = lightProj * lightView;
  // Takes clip space's -1 to 1 to the 0 to 1 of texture coordinates and stored depth; the scale
  // acts first, then the shift.
  const Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
  env_.shadowMatrix = bias * env_.shadowViewProj;
  env_.shadowParams = Vec4(math::Clamp01(sun->shadowStrength), 1.f / float(size), texel * 1.5f, 0.f);

  Vec4 planes[6];
  ExtractPlanes(env_.shadowViewProj, planes);
  // Depth needs no material, so equal meshes are simply brought together for DrawRuns to draw as
  // one run.
  auto byMesh = [this](uint32_t a, uint32_t b) { return MeshOf(a) < MeshOf(b); };
  auto entry = [&](uint32_t i) {
    const Item& it = items_[i];
    // Size is measured in shadow texels here, not screen pixels: with texels of 0.0664, spheres
    // under a radius of about 0.8 are drawn coarse.
    return it.radius < kCoarsePixelRadius * texel && it.coarseMesh != it.mesh ? i | kCoarse : i;
  };
  stillCasters_.clear();
  if (shadowCaching_) {
    // The still casters, in the order of the scene's renderers; drawn only when the cache does
    // not hold exactly these.
    for (uint32_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      if (it.cast && !it.blend && it.still && Visible(planes, it.centre, it.radius))
        stillCasters_.push_back({it.renderer, MeshOf(entry(i)), it.renderer->motion.model});
    }
    useShadowCache_ = !stillCasters_.empty();
  }
  if (useShadowCache_ && !shadowCache_.Holds(env_.shadowViewProj, stillCasters_)) {
    for (uint32_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      // This test must stay the same as the one that filled stillCasters_: that list records what
      // the cache holds, and these entries are what is drawn into it.
      if (it.cast && !it.blend && it.still && Visible(planes, it.centre, it.radius)) draw_.push_back(entry(i));
    }
    std::sort(draw_.begin() + stillShadowPass_.first, draw_.end(), byMesh);
    stillShadowPass_.count = uint32_t(draw_.size()) - stillShadowPass_.first;
    stats_.stillShadowsRedrawn = true;
  }
  movingShadowPass_.first = uint32_t(draw_.size());
  for (uint32_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // Everything the cache does not cover. With caching off, or no still caster in the square,
    // that is every visible caster.
    if (it.cast && !it.blend && !(useShadowCache_ && it.still) && Visible(planes, it.centre, it.radius))
      draw_.push_back(entry(i));
  }
  std::sort(draw_.begin() + movingShadowPass_.first, draw_.end(), byMesh);
  movingShadowPass_.count = uint32_t(draw_.size()) - movingShadowPass_.first;
  // The first figure counts what the finished map contains, the second what was drawn this frame;
  // they differ when the cache is used without a redraw.
  stats_.shadowCasters = int(stillCasters_.size() + movingShadowPass_.count);
  stats_.shadowCastersDrawn = int(stillShadowPass_.count + movingShadowPass_.count);
  return true;
}

void FrameRenderer::SetShadowCaching(bool on) { shadowCaching_ = on; }

// Sets the state for drawing depth from the sun, but binds no framebuffer: the caller must have
// the target bound. Scissor and depth mask are set here too, because both limit the glClear that
// may follow.
void FrameRenderer::BeginShadowPass(int size) {
  glViewport(0, 0, size, size);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);  // planes and quads cast from either side
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depth away from the sun, more on slopes, so that a surface does not shadow
  // itself in speckles.
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(shadow_->id());
  glUniformMatrix4fv(shadow_->u.viewProj, 1, GL_FALSE, glm::value_ptr(env_.shadowViewProj));
}

void FrameRenderer::DrawShadow() {
  const int size = gpu_.shadowSize();
  bool stillIntoMap = false;  // the still casters go into the shadow map itself this frame
  if (stillShadowPass_.count > 0) {
    if (shadowCache_.BeginRedraw(size, env_.shadowViewProj, stillCasters_)) {
      BeginShadowPass(size);
      glClear(GL_DEPTH_BUFFER_BIT);
      DrawRuns(stillShadowPass_, shadow_, false);
    } else {
      // The driver cannot give us a second depth map: every caster every frame from now on.
      shadowCaching_ = useShadowCache_ = false;
      // The moving pass was built without these casters, on the promise of a cache. Their entries
      // are in draw_ and uploaded all the same, so their own pass can be drawn straight into the
      // map.
      stillIntoMap = true;
    }
  }
  if (useShadowCache_ && movingShadowPass_.count == 0) {
    shadowTexture_ = shadowCache_.texture();  // nothing moves in the square: sample the cache itself
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, gpu_.shadowFramebuffer());
    BeginShadowPass(size);
    // The copied depth takes the place of the clear; moving casters are then tested against it,
    // and the one nearer the sun wins.
    if (useShadowCache_)
      shadowCache_.CopyInto(gpu_.shadowTexture(), gpu_.shadowFramebuffer(), drawsInParts() ? depthCopy_ : nullptr,
                            gpu_.emptyVao());
    else glClear(GL_DEPTH_BUFFER_BIT);
    if (stillIntoMap) DrawRuns(stillShadowPass_, shadow_, false);
    DrawRuns(movingShadowPass_, shadow_, false);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---------------------------------------------------------------- the frame

void FrameRenderer::Draw(RenderWorld& world, int width, int height) {
  stats_ = Stats{};
  const bool parallel = drawInParts_ ? *drawInParts_ : world.device() && world.device()->parallelRasteriser();
  // 0 turns off the flushes in DrawRuns.
  trianglesPerPart_ = parallel ? kTrianglesPerPart : 0;
  trianglesInPart_ = 0;
  const bool scaled = ChooseScale(world, width, height);
  // The smaller view is drawn into the screen's own lower-left corner (its depth buffer is idle
  // then), copied aside and stretched back over the whole screen: a colour copy of the corner is
  // all the memory it takes.
  const int scaledWidth = std::max(1, int(std::lround(float(width) * scale_)));
  const int scaledHeight = std::max(1, int(std::lround(float(height) * scale_)));
  // The copy grows and does not shrink, so a scale that wanders between 0.6 and 0.8 stops
  // reallocating once it has reached 0.8. The blits below use just the corner of it that this
  // frame needs.
  if (scaled && (!scaledView_.valid() || scaledWidth > scaledView_.width() || scaledHeight > scaledView_.height()))
    scaledView_.Resize(std::max(scaledWidth, scaledView_.width()), std::max(scaledHeight, scaledView_.height()), false);
  Gather(world);
  PackParticles(world);
  PrepareEnvironment(world);

  DropCachesOfGoneCameras(world);
  // By depth, equal depths in the order they were enabled; an insertion sort, because
  // std::stable_sort takes a buffer from the heap.
  cameraOrder_.assign(world.cameras().begin(), world.cameras().end());
  for (size_t i = 1; i < cameraOrder_.size(); ++i)
    for (size_t j = i; j > 0 && cameraOrder_[j]->depth < cameraOrder_[j - 1]->depth; --j)
      std::swap(cameraOrder_[j], cameraOrder_[j - 1]);

  // Cull and sort every pass, then hand the GPU all their copies and ribbons at once.
  draw_.clear();
  ribbonVertices_.clear();
  ribbonDraws_.clear();
  cameraPasses_.clear();
  shadows_ = PrepareShadow(world);
  for (Camera* c : cameraOrder_) PrepareCamera(*c, world);
  // Every pass must be in draw_ by now, the shadow's and all the cameras'.
  UploadInstances();
  if (!ribbonVertices_.empty()) gpu_.UploadRibbons(ribbonVertices_.data(), ribbonVertices_.size());

  if (shadows_) DrawShadow();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The last frame is shown only now, with this frame's shadow pass queued behind it.
  if (world.device()) world.device()->ShowPendingFrame();
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  // PrepareCamera gives a pass a cache only when copy_ exists, so it can be dereferenced here and
  // in DrawCamera.
  for (const CameraPass& p : cameraPasses_)
    if (p.cache) p.cache->Prime(*copy_, gpu_.emptyVao());
  for (const CameraPass& p : cameraPasses_) DrawCamera(p);
  if (scaled) {
    // Stretch the small view over the screen; the HUD is drawn after, at full size.
    glDisable(GL_SCISSOR_TEST);
    // Two blits, because GL leaves a blit undefined when source and destination overlap in one
    // buffer. The first is pixel for pixel, the second does the filtering. Blits obey the scissor,
    // which is why it is off.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledView_.framebuffer());
    glBlitFramebuffer(0, 0, scaledWidth, scaledHeight, 0, 0, scaledWidth, scaledHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledView_.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, scaledWidth, scaledHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // Leave GL as the UI pass expects to find it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glViewport(0, 0, width, height);
  glUseProgram(0);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

CameraCache& FrameRenderer::CacheFor(const Camera& camera) {
  for (auto& c : caches_)
    if (c->camera() == &camera) return *c;
  // Held by pointer, so the cache addresses already stored in cameraPasses_ stay good when this
  // list grows.
  caches_.push_back(std::make_unique<CameraCache>(&camera));  // once, when the camera first draws
  return *caches_.back();
}

void FrameRenderer::DropCachesOfGoneCameras(RenderWorld& world) {
  // A disabled or destroyed camera's picture must not reappear (nor another camera take over
  // its memory and its picture).
  const auto& live = world.cameras();
  caches_.erase(std::remove_if(caches_.begin(), caches_.end(),
                               [&](const std::unique_ptr<CameraCache>& c) {
                                 // The search must come first: a camera that is not among the live
                                 // ones may be destroyed, and its interval must not be read.
                                 return std::find(live.begin(), live.end(), c->camera()) == live.end() ||
                                        c->camera()->redrawInterval <= 0;
                               }),
                caches_.end());
}

void FrameRenderer::PrepareCamera(Camera& camera, RenderWorld& world) {
  CameraPass p;
  p.camera = &camera;
  const Camera::PixelRect rect = TargetRect(camera);
  if (camera.redrawInterval > 0 && copy_) {
    p.cache = &CacheFor(camera);
    // Due moves the interval's clock on, so it is asked once per camera and frame and the answer
    // is kept in the pass.
    p.redraw = p.cache->Due(camera.scene().time.unscaledTime, rect.width, rect.height);
    if (!p.redraw) {
      // The pass is added all the same, with empty ranges, so that DrawCamera still copies the
      // last picture to the screen.
      p.opaque.first = p.blended.first = uint32_t(draw_.size());
      p.firstRibbon = uint32_t(ribbonDraws_.size());
      cameraPasses_.push_back(p);
      return;
    }
  }
  ++stats_.camerasDrawn;
  View& v = p.view;
  v.view = camera.worldToCameraMatrix();
  v.proj = camera.projectionMatrix();
  v.viewProj = v.proj * v.view;
  v.invViewProj = glm::inverse(v.viewProj);
  v.position = camera.transform().position();
  v.forward = camera.transform().forward();
  v.orthographic = camera.orthographic;
  v.mask = camera.cullingMask;
  // Pixels covered by one unit at distance 1: a view 720 high with a field of 60 degrees gives 360
  // / 0.577, about 623. A radius of 0.5 at distance 100 then covers about 3 pixels.
  if (!camera.orthographic)
    v.pixelsPerUnit = 0.5f * float(rect.height) / std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float orthographicPixelsPerUnit = 0.5f * float(rect.height) / std::max(1e-3f, camera.orthographicSize);
  ExtractPlanes(v.viewProj, v.planes);

  for (bool blended : {false, true}) {
    Pass& pass = blended ? p.blended : p.opaque;
    pass.first = uint32_t(draw_.size());
    for (uint32_t i = 0; i < items_.size(); ++i) {
      Item& it = items_[i];
      if (it.blend != blended || !v.mask.Contains(it.layer) || !Visible(v.planes, it.centre, it.radius)) continue;
      // Depth along the view axis, kept in the item itself and overwritten by the next camera. The
      // sorts below, and OrderRunsNearFirst, must therefore be done before another camera is
      // prepared.
      it.distance = glm::dot(it.centre - v.position, v.forward);
      // Too small to cover a pixel from here: drawing it would only cost the rasteriser.
      if (v.pixelsPerUnit > 0 && it.radius * v.pixelsPerUnit < kMinPixelRadius * it.distance) continue;
      const bool coarse = v.orthographic ? it.radius * orthographicPixelsPerUnit < kCoarsePixelRadius
                                         : it.radius * v.pixelsPerUnit < kCoarsePixelRadius * it.distance;
      draw_.push_back(coarse && it.coarseMesh != it.mesh ? i | kCoarse : i);
      if (coarse && it.coarseMesh != it.mesh) ++stats_.coarseMeshesDrawn;
    }
    // Taken after the loop, because push_back may have moved the list.
    auto begin = draw_.begin() + pass.first;
    if (blended) {
      // Far to near, so that nearer glass covers farther glass.
      std::sort(begin, draw_.end(), [this](uint32_t a, uint32_t b) { return ItemOf(a).distance > ItemOf(b).distance; });
    } else {
      // By program, then material, then mesh: the fewest state changes.
      std::sort(begin, draw_.end(), [this](uint32_t a, uint32_t b) {
        const Item& x = ItemOf(a);
        const Item& y = ItemOf(b);
        if (x.program != y.program) return x.program < y.program;
        if (x.material != y.material) return x.material < y.material;
        return MeshOf(a) < MeshOf(b);
      });
      OrderRunsNearFirst(pass.first, uint32_t(draw_.size()));
    }
    pass.count = uint32_t(draw_.size()) - pass.first;
    stats_.meshesDrawn += int(pass.count);
  }
  BuildRibbons(p, world);
  cameraPasses_.push_back(p);
}

void FrameRenderer::OrderRunsNearFirst(uint32_t first, uint32_t last) {
  // Depth-tested pixels behind what is already drawn skip their shading, so the runs go near to
  // far: by the far side of their nearest copy. The ground, which reaches beyond everything,
  // comes last and is shaded only where nothing stands on it.
  runs_.clear();
  for (uint32_t i = first; i < last;) {
    const Item& head = ItemOf(draw_[i]);
    // Starts at the largest float, so the first copy sets it. Copies at distances 10 and 30 with
    // radius 1 give 11; a ground of radius 500 at distance 5 gives 505 and goes last.
    Run run{i, 0, std::numeric_limits<float>::max()};
    uint32_t end = i;
    // Starts at the head itself, so a run has at least one entry and the outer loop moves on. The
    // test must match the one DrawRuns breaks its runs by, or a run would be split into more draw
    // calls.
    for (; end < last; ++end) {
      const Item& it = ItemOf(draw_[end]);
      if (MeshOf(draw_[end]) != MeshOf(draw_[i]) || it.material != head.material || it.program != head.program) break;
      run.farSide = std::min(run.farSide, it.distance + it.radius);
    }
    run.count = end - i;
    runs_.push_back(run);
    i = end;
  }
  std::sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) { return a.farSide < b.farSide; });
  reordered_.clear();
  // Whole runs are gathered in a second list, as writing into draw_ directly would overwrite runs
  // not yet moved. The total length is unchanged, so the copy back fills exactly the same range.
  for (const Run& r : runs_) reordered_.insert(reordered_.end(), draw_.begin() + r.first, draw_.begin() + r.first + r.count);
  std::copy(reordered_.begin(), reordered_.end(), draw_.begin() + first);
}

void FrameRenderer::UploadInstances() {
  meshInstances_.clear();
  // An item seen by several passes is copied once for each, which lets every run be a contiguous
  // stretch of the buffer.
  for (uint32_t e : draw_) meshInstances_.push_back(ItemOf(e).instance);
  if (meshInstances_.empty()) return;
  gpu_.UploadMeshInstances(meshInstances_.data(), meshInstances_.size());
  ++stats_.instanceUploads;
}

void FrameRenderer::DrawCamera(const CameraPass& p) {
  const Camera::PixelRect r = TargetRect(*p.camera);
  if (!p.cache) {
    DrawView(p, r);
    return;
  }
  if (p.redraw) {
    p.cache->BindTarget();
    // The cache's texture is the size of the viewport, so the view is drawn from its corner, not
    // from its place on the screen.
    DrawView(p, Camera::PixelRect{0, 0, r.width, r.height});
    // Show copies into whatever framebuffer is bound, so the screen has to be bound again first.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  p.cache->Show(r, *copy_, gpu_.emptyVao());
}

void FrameRenderer::DrawView(const CameraPass& p, const Camera::PixelRect& r) {
  Camera& camera = *p.camera;
  const View& v = p.view;
  glViewport(r.x, r.y, r.width, r.height);
  glScissor(r.x, r.y, r.width, r.height);
  // glClear ignores the viewport: without the scissor a small camera's clear would wipe the views
  // drawn before it.
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case Camera::ClearFlags::Skybox:
      // The fog's colour is what remains where DrawSky finds no sky to draw.
      glClearColor(env_.fogColor.r, env_.fogColor.g, env_.fogColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::SolidColor:
      glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
  }

  SetFrameUniforms(v);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);

  // Opaque things come first and write depth, so the sky is shaded just where they left gaps.
  // Blended things, particles and ribbons come after, since they mix with the colour already
  // there.
  DrawItems(p.opaque, false);
  if (camera.clearFlags == Camera::ClearFlags::Skybox) DrawSky();
  DrawItems(p.blended, true);
  DrawParticles(v);
  DrawRibbons(p);
}

void FrameRenderer::SetFrameUniforms(const View& v) {
  // Uniforms belong to a program, so each one gets the view's values again. A location below 0
  // means the program has no such uniform.
  for (const GlProgram* p : {lit_, litPlain_, unlit_, sky_, particle_, ribbon_}) {
    if (!p) continue;
    glUseProgram(p->id());
    const auto& u = p->u;
    if (u.viewProj >= 0) glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    if (u.view >= 0) glUniformMatrix4fv(u.view, 1, GL_FALSE, glm::value_ptr(v.view));
    if (u.proj >= 0) glUniformMatrix4fv(u.proj, 1, GL_FALSE, glm::value_ptr(v.proj));
    if (u.invViewProj >= 0) glUniformMatrix4fv(u.invViewProj, 1, GL_FALSE, glm::value_ptr(v.invViewProj));
    if (u.cameraPos >= 0) glUniform3fv(u.cameraPos, 1, glm::value_ptr(v.position));
    if (u.lightDir >= 0) glUniform3fv(u.lightDir, 1, glm::value_ptr(env_.lightDir));
    if (u.lightColor >= 0) glUniform3fv(u.lightColor, 1, glm::value_ptr(env_.lightColor));
    if (u.ambient >= 0) glUniform3fv(u.ambient, 1, glm::value_ptr(env_.ambient));
    if (u.fogColor >= 0) glUniform4fv(u.fogColor, 1, glm::value_ptr(env_.fogColor));
    if (u.fogParams >= 0) glUniform4fv(u.fogParams, 1, glm::value_ptr(env_.fogParams));
    if (u.shadowMatrix >= 0) glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(env_.shadowMatrix));
    if (u.shadowParams >= 0) glUniform4fv(u.shadowParams, 1, glm::value_ptr(env_.shadowParams));
  }
}

void FrameRenderer::BindMaterial(const GlProgram& p, const Material& m) {
  p.ApplyMaterial(m, [this](const std::string& name) { return gpu_.Texture(name); });
}

void FrameRenderer::DrawItems(const Pass& pass, bool blended) {
  if (pass.count == 0) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the game's world is left-handed
  // Blended items are tested against depth but do not write it, so that they cannot hide what is
  // drawn later behind them. DrawRuns turns blending on for them, material by material.
  glDepthMask(blended ? GL_FALSE : GL_TRUE);
  if (!blended) glDisable(GL_BLEND);

  DrawRuns(pass, nullptr, blended);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Draws a range of draw_ with one instanced call per run of equal entries. With a fixed program,
// as for shadows, materials are neither compared nor bound, so only a change of mesh ends a run.
void FrameRenderer::DrawRuns(const Pass& pass, const GlProgram* fixedProgram, bool blended) {
  const GlProgram* program = nullptr;
  const Material* material = nullptr;
  const uint32_t last = pass.first + pass.count;
  uint32_t i = pass.first;
  while (i < last) {
    const Item& first = ItemOf(draw_[i]);
    const GpuResources::Mesh* mesh = MeshOf(draw_[i]);
    // The run: the following items that draw exactly the same way.
    uint32_t end = i + 1;
    while (end < last) {
      const Item& next = ItemOf(draw_[end]);
      if (MeshOf(draw_[end]) != mesh ||
          (!fixedProgram && (next.material != first.material || next.program != first.program)))
        break;
      ++end;
    }
    const GlProgram* want = fixedProgram ? fixedProgram : first.program;
    if (want != program) {
      program = want;
      glUseProgram(program->id());
      // The material's values were set in the previous program, so the new one needs them even if
      // the material is the same.
      material = nullptr;
    }
    if (!fixedProgram && first.material != material) {
      material = first.material;
      BindMaterial(*program, *material);
      if (blended) BlendFor(*material);
    }
    // i is also the place of the run's first copy in the instance buffer.
    gpu_.BindMeshInstances(*mesh, i);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(end - i));
    stats_.meshTriangles += long(mesh->indexCount / 3) * long(end - i);
    // The shadow pass (a fixed program) goes to the rasteriser whole, as its framebuffer is left.
    if (trianglesPerPart_ > 0 && !fixedProgram) {
      // A hundred copies of a mesh of 36 indices count 1200 triangles. The count runs on across
      // passes and cameras; Draw resets it once a frame.
      trianglesInPart_ += long(mesh->indexCount / 3) * long(end - i);
      if (trianglesInPart_ >= trianglesPerPart_) {
        glFlush();
        trianglesInPart_ = 0;
      }
    }
    i = end;
  }
  glBindVertexArray(0);
}

void FrameRenderer::DrawSky() {
  Material* sky = env_.sky;
  if (!sky || !sky->shader() || sky->shader()->usage != Shader::Usage::Sky || !sky_) return;
  glUseProgram(sky_->id());
  BindMaterial(*sky_, *sky);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Less or equal, because the sky's depth equals the cleared depth on the far plane and a strict
  // test would reject it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);  // it sits on the far plane behind everything drawn so far
  // The vertices come from the shader, but the core profile still wants a vertex array bound to
  // draw.
  glBindVertexArray(gpu_.emptyVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void FrameRenderer::DrawParticles(const View& v) {
  if (effects_.empty() || !particle_) return;
  effectOrder_.clear();
  for (uint32_t i = 0; i < effects_.size(); ++i) {
    EffectDraw& e = effects_[i];
    if (!v.mask.Contains(e.layer)) continue;
    // Effects are ordered whole, by the position of their object; particles within an effect keep
    // the order they were packed in. Sorting indices leaves effects_ as it is for the next camera.
    e.distance = glm::dot(e.effect->transform().position() - v.position, v.forward);
    effectOrder_.push_back(i);
  }
  std::sort(effectOrder_.begin(), effectOrder_.end(),
            [this](uint32_t a, uint32_t b) { return effects_[a].distance > effects_[b].distance; });
  glUseProgram(particle_->id());
  glBindVertexArray(gpu_.particleVao());
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  for (uint32_t i : effectOrder_) {
    const EffectDraw& e = effects_[i];
    BindMaterial(*particle_, *e.material);
    BlendFor(*e.material);
    gpu_.BindParticleRange(e.first);
    // Six vertices, two triangles, for each particle.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(e.count));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Makes the vertices of this camera's trails and lines and appends them to a list shared by all
// cameras. They are made per camera because RibbonBuilder shapes them for the eye it is given.
// Draw uploads the list once, after the last camera.
void FrameRenderer::BuildRibbons(CameraPass& pass, RenderWorld& world) {
  pass.firstRibbon = uint32_t(ribbonDraws_.size());
  pass.ribbonCount = 0;
  if ((world.trails().empty() && world.lines().empty()) || !ribbon_) return;
  const View& v = pass.view;
  RibbonBuilder::Eye eye{v.position, v.forward, v.orthographic};
  const double now = world.trails().empty() ? 0.0 : world.trails().front()->scene().time.time;

  for (TrailRenderer* t : world.trails()) {
    Material* m = t->drawnMaterial();
    if (!m || !v.mask.Contains(t->object().layer)) continue;
    nodes_.clear();
    // A lifetime of 0 would make the age below a division by zero.
    const float life = std::max(1e-3f, t->time);
    auto add = [&](const Vec3& p, const Vec3& up, double born) {
      // Age runs from 0 to 1 over the trail's life: after 0.5 of 2 seconds it is 0.25, and the
      // point keeps three quarters of its alpha.
      float age = math::Clamp01(float(now - born) / life);
      Color c = t->color;
      c.a *= 1.f - age;
      nodes_.push_back({p, up, c, t->width, age});
    };
    for (int i = 0; i < t->pointCount(); ++i) add(t->point(i).position, t->point(i).up, t->point(i).born);
    // Joins the ribbon to where the object is now, ahead of its last stored point.
    if (t->emitting && t->pointCount() > 0) add(t->transform().position(), t->transform().up(), now);
    GLint first = GLint(ribbonVertices_.size());
    size_t n = RibbonBuilder::Append(ribbonVertices_, nodes_.data(), nodes_.size(), eye,
                                     t->alignment == TrailRenderer::Alignment::Flat);
    // Each ribbon is a draw of its own, as one strip over two of them would join their ends.
    if (n) ribbonDraws_.push_back({m, first, GLsizei(n)});
  }
  for (LineRenderer* l : world.lines()) {
    Material* m = l->drawnMaterial();
    if (!m || l->positionCount() < 2 || !v.mask.Contains(l->object().layer)) continue;
    nodes_.clear();
    const Mat4 toWorld = l->useWorldSpace ? Mat4(1.f) : l->transform().localToWorldMatrix();
    // A loop repeats its first point at the end: 3 positions give 4 nodes, 0, 1, 2, 0, at
    // fractions 0, 1/3, 2/3 and 1. At least two positions are required above, so count - 1 is not
    // 0.
    const int count = l->positionCount() + (l->loop ? 1 : 0);
    for (int i = 0; i < count; ++i) {
      Vec3 p = Vec3(toWorld * Vec4(l->GetPosition(i % l->positionCount()), 1.f));
      nodes_.push_back({p, Vec3(0, 1, 0), l->color, l->width, float(i) / float(count - 1)});
    }
    GLint first = GLint(ribbonVertices_.size());
    size_t n = RibbonBuilder::Append(ribbonVertices_, nodes_.data(), nodes_.size(), eye, false);
    if (n) ribbonDraws_.push_back({m, first, GLsizei(n)});
  }
  pass.ribbonCount = uint32_t(ribbonDraws_.size()) - pass.firstRibbon;
}

void FrameRenderer::DrawRibbons(const CameraPass& pass) {
  // Also the way out when there is no ribbon program, for which BuildRibbons leaves the count at
  // 0.
  if (pass.ribbonCount == 0) return;
  glUseProgram(ribbon_->id());
  glBindVertexArray(gpu_.ribbonVao());
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -4.f);  // skid marks lie on the ground without flickering into it
  for (uint32_t i = pass.firstRibbon; i < pass.firstRibbon + pass.ribbonCount; ++i) {
    const RibbonDraw& d = ribbonDraws_[i];
    BindMaterial(*ribbon_, *d.material);
    BlendFor(*d.material);
    glDrawArrays(GL_TRIANGLE_STRIP, d.first, d.count);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// ---------------------------------------------------------------- culling

void FrameRenderer::ExtractPlanes(const Mat4& m, Vec4 planes[6]) {
  // glm stores columns, so a row is picked from all four of them.
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  // A point is inside when -w <= x <= w, and likewise for y and z. Row 3 plus row 0 gives w + x,
  // which is negative beyond the left side; the other five follow the same pattern.
  planes[0] = row3 + row0;
  planes[1] = row3 - row0;
  planes[2] = row3 + row1;
  planes[3] = row3 - row1;
  planes[4] = row3 + row2;
  planes[5] = row3 - row2;
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vec3(planes[i]));
    // With a unit normal the plane's value at a point is a distance in world units, which Visible
    // compares with a radius: (2, 0, 0, 4) becomes (1, 0, 0, 2), and x = -5 lies 3 outside.
    if (len > 0) planes[i] /= len;
  }
}

// A sphere is rejected when it lies wholly beyond one plane: 3 outside with radius 2 is gone, 1
// outside is kept. One just off a corner may pass all six tests, which costs a needless draw but
// loses nothing from the picture.
bool FrameRenderer::Visible(const Vec4 planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

}  // namespace tl
