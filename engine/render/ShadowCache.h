// The sun's depth from the casters that stand still, kept between frames: a frame copies it into
// the shadow map and draws only its moving casters on top, so that the ground, the buildings and
// the trees are not rasterised again every frame. The cache knows exactly what it holds (the
// light's matrix and every still caster's mesh and pose) and is redrawn when any of it differs:
// the sun turned, the shadow square moved, a still caster moved, appeared or went away.
#pragma once
#include <epoxy/gl.h>

#include <vector>

#include "engine/math/Math.h"

namespace tl {

class GlProgram;

class ShadowCache {
 public:
  // One still caster as the cache drew it.
  struct Caster {
    const void* renderer;
    const void* mesh;
    Mat4 model;
    bool operator==(const Caster& o) const {
      return renderer == o.renderer && mesh == o.mesh && model == o.model;
    }
  };

  ShadowCache() = default;
  ~ShadowCache();
  ShadowCache(const ShadowCache&) = delete;
  ShadowCache& operator=(const ShadowCache&) = delete;

  // A depth texture read through a comparing sampler (lit outside its square) and its
  // framebuffer; false when the framebuffer cannot be completed. Also makes the sun's own map.
  static bool MakeDepthMap(int size, GLuint& texture, GLuint& framebuffer);

  // Whether the cache holds exactly these casters seen through `lightViewProj`.
  bool Holds(const Mat4& lightViewProj, const std::vector<Caster>& casters) const;
  // Makes the cache's depth map when missing and binds it to be drawn into; the caller then
  // draws `casters` and the cache holds them.
  bool BeginRedraw(int size, const Mat4& lightViewProj, const std::vector<Caster>& casters);
  // Copies the cached depth into the sun's shadow map (same size), whose framebuffer is bound
  // with its viewport. With `drawCopy` (the "DepthCopy" program) the rasteriser copies it, as a
  // draw queued behind the work before it; otherwise the driver copies the texels itself, which
  // on a software rasteriser first waits until everything queued before is drawn.
  void CopyInto(GLuint shadowTexture, GLuint shadowFramebuffer, const GlProgram* drawCopy, GLuint emptyVao);
  GLuint texture() const { return texture_; }

 private:
  GLuint texture_ = 0, framebuffer_ = 0;
  GLuint plainSampler_ = 0;  // reads the depth map's values rather than comparing them
  int size_ = 0;
  bool valid_ = false;
  bool copyImage_ = false;  // the driver copies texels itself
  Mat4 lightViewProj_{1.f};
  std::vector<Caster> casters_;
};

}  // namespace tl
