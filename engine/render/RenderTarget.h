// An offscreen picture to draw into: a colour texture and a depth-stencil renderbuffer behind one
// framebuffer. The minimap's cached picture and the smaller 3D view of the dynamic resolution
// both draw into one. Its GL objects are made on the first `Resize` and again only when the size
// changes, so a steady frame creates nothing.
#pragma once
#include <epoxy/gl.h>

namespace tl {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Gives the target this size, with a depth-stencil buffer or with colour alone; true when its
  // objects were made anew (the picture is then undefined until drawn).
  bool Resize(int width, int height, bool withDepth = true);
  void Free();

  bool valid() const { return framebuffer_ != 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint framebuffer() const { return framebuffer_; }
  GLuint colorTexture() const { return color_; }

 private:
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool withDepth_ = true;
};

}  // namespace tl
