#include "engine/render/CameraCache.h"

#include "engine/render/GlProgram.h"

namespace tl {

bool CameraCache::Due(double now, int width, int height) {
  const bool made0 = pictures_[0].Resize(width, height);
  const bool made1 = pictures_[1].Resize(width, height);
  if (made0 || made1) {
    latest_ = -1;
    next_ = now + double(camera_->redrawInterval);
    return true;
  }
  if (now < next_) return false;
  // Keep to the interval's beat, but after a stall start over rather than redraw every frame.
  next_ += double(camera_->redrawInterval);
  if (next_ <= now) next_ = now + double(camera_->redrawInterval);
  return true;
}

void CameraCache::BindTarget() {
  olderShows_ = latest_ >= 0;
  latest_ = latest_ < 0 ? 0 : 1 - latest_;
  glBindFramebuffer(GL_FRAMEBUFFER, pictures_[latest_].framebuffer());
}

void CameraCache::Prime(const GlProgram& copy, GLuint emptyVao) const {
  if (latest_ < 0) return;
  // Before the frame's drawing, `latest_` is the picture Show copies this frame: the one drawn
  // last, or the older one in a frame that draws a new picture.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 0, 0);
  glUseProgram(copy.id());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, pictures_[latest_].colorTexture());
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDisable(GL_SCISSOR_TEST);
}

void CameraCache::Show(const Camera::PixelRect& r, const GlProgram& copy, GLuint emptyVao) {
  if (latest_ < 0) return;
  const RenderTarget& picture = pictures_[olderShows_ ? 1 - latest_ : latest_];
  olderShows_ = false;
  glViewport(r.x, r.y, r.width, r.height);
  glScissor(r.x, r.y, r.width, r.height);
  glEnable(GL_SCISSOR_TEST);
  // The depth test stays on, passing everything and writing nothing: a software rasteriser
  // copies a texture drawn with the depth test off by a path that first waits for all the
  // drawing queued before it.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(copy.id());
  glUniform2i(copy.Uniform("u_Origin"), r.x, r.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, picture.colorTexture());
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
}

}  // namespace tl
