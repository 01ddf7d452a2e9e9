#include "engine/render/CameraCache.h"

#include "engine/render/GlProgram.h"

namespace tl {

CameraCache::~CameraCache() { Free(); }

void CameraCache::Free() {
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &color_);
  glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

void CameraCache::Make(int width, int height) {
  Free();
  width_ = width;
  height_ = height;
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, GLuint(previous));
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool CameraCache::Due(double now, int width, int height) {
  if (width != width_ || height != height_ || !fbo_) {
    Make(width, height);
    next_ = now + double(camera_->redrawInterval);
    return true;
  }
  if (now < next_) return false;
  // Keep to the interval's beat, but after a stall start over rather than redraw every frame.
  next_ += double(camera_->redrawInterval);
  if (next_ <= now) next_ = now + double(camera_->redrawInterval);
  return true;
}

void CameraCache::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void CameraCache::Show(const Camera::PixelRect& r, const GlProgram& copy, GLuint emptyVao) const {
  glViewport(r.x, r.y, r.width, r.height);
  glScissor(r.x, r.y, r.width, r.height);
  glEnable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(copy.id());
  glUniform2i(copy.Uniform("u_Origin"), r.x, r.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, color_);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace tl
