// The last picture of a camera that redraws less often than every frame (`Camera::redrawInterval`,
// a minimap at 10 Hz): drawn into a texture of its viewport's size when due, copied onto the
// screen every frame. Its GL objects are made when the camera first draws and again only when
// the viewport's size changes.
#pragma once
#include <epoxy/gl.h>

#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"

namespace tl {

class GlProgram;

class CameraCache {
 public:
  explicit CameraCache(const Camera* camera) : camera_(camera) {}
  CameraCache(const CameraCache&) = delete;

  const Camera* camera() const { return camera_; }
  // Whether the camera draws anew this frame: its interval has passed since the last picture,
  // or the picture is missing or of another size. Decided once per frame, at `now`.
  bool Due(double now, int width, int height);
  // Makes the cache the target of the camera's drawing, its viewport at (0, 0).
  void BindTarget();
  // Copies the picture into `r` of the bound framebuffer, pixel for pixel.
  void Show(const Camera::PixelRect& r, const GlProgram& copy, GLuint emptyVao) const;

 private:
  const Camera* camera_;
  RenderTarget picture_;
  double next_ = 0;
};

}  // namespace tl
