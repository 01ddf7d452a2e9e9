#include "engine/render/CameraCache.h"

#include "engine/render/GlProgram.h"

namespace tl {

bool CameraCache::Due(double now, int width, int height) {
  if (picture_.Resize(width, height)) {
    next_ = now + double(camera_->redrawInterval);
    return true;
  }
  if (now < next_) return false;
  // Keep to the interval's beat, but after a stall start over rather than redraw every frame.
  next_ += double(camera_->redrawInterval);
  if (next_ <= now) next_ = now + double(camera_->redrawInterval);
  return true;
}

void CameraCache::BindTarget() { glBindFramebuffer(GL_FRAMEBUFFER, picture_.framebuffer()); }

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
  glBindTexture(GL_TEXTURE_2D, picture_.colorTexture());
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace tl
