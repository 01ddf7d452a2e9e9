/*
 * Owns an OpenGL framebuffer with a colour texture and, on request, a depth-stencil renderbuffer.
 * Resize rebuilds them all when the size or the depth choice changes, and Free deletes them. Both
 * need the owning GL context current, and so does the destructor while anything is held.
 */
#include "engine/render/RenderTarget.h"

namespace tl {

RenderTarget::~RenderTarget() { Free(); }

void RenderTarget::Free() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second Free harmless.
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool RenderTarget::Resize(int width, int height, bool withDepth) {
  // False means the old contents stand; true means new storage whose pixels are undefined until
  // drawn or cleared.
  if (valid() && width == width_ && height == height_ && withDepth == withDepth_) return false;
  Free();
  width_ = width;
  height_ = height;
  withDepth_ = withDepth;
  // Remembered so that the caller's texture and framebuffer bindings survive a resize in
  // mid-frame.
  GLint previousTexture = 0, previousFramebuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Read pixel for pixel (texelFetch) or by blits, which bring their own filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
  if (withDepth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  }
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (withDepth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
  return true;
}

}  // namespace tl
