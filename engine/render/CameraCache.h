// The last picture of a camera that redraws less often than every frame (`Camera::redrawInterval`,
// a minimap at 10 Hz): drawn into a texture of its viewport's size when due, copied onto the
// screen every frame. Its GL objects are made when the camera first draws and again only when
// the viewport's size changes.
//
// It keeps two pictures. A new picture is shown from the frame after it is drawn, and the one
// before it is shown in the frame that draws it: on a software rasteriser, sampling a texture in
// the frame that draws it makes the CPU wait until the rasteriser has finished everything queued
// before it (the whole 3D view). Only the very first picture, with no earlier one to show, is
// shown in the frame that draws it.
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
  void Show(const Camera::PixelRect& r, const GlProgram& copy, GLuint emptyVao);
  // Samples the picture that Show will copy this frame once, drawing nothing (an empty scissor).
  // Called early in the frame, right after the last frame was shown: on a software rasteriser
  // the first draw of a frame that samples the picture waited for the rasteriser to finish all
  // that was queued before it (measured: about 2.5 ms in almost every frame of level 20 at
  // 1280 x 720, behind the 3D view), and made that early, with nothing queued, it costs nothing
  // and the copy after the 3D view no longer waits.
  void Prime(const GlProgram& copy, GLuint emptyVao) const;

 private:
  const Camera* camera_;
  RenderTarget pictures_[2];
  int latest_ = -1;  // the picture drawn last; -1 when neither holds a picture of this size
  bool olderShows_ = false;  // a picture was drawn this frame and the older one is still whole
  double next_ = 0;
};

}  // namespace tl
