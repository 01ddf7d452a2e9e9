#include "engine/render/ShadowCache.h"

#include "engine/render/GlProgram.h"

namespace tl {

ShadowCache::~ShadowCache() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (plainSampler_) glDeleteSamplers(1, &plainSampler_);
}

bool ShadowCache::MakeDepthMap(int size, GLuint& texture, GLuint& framebuffer) {
  GLint previousTexture = 0, previousFramebuffer = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // 16 bits a texel: over the sun's depth range (under 300 m) a step is under 5 mm, far finer
  // than the lookup's offset off the surface, so shadows fall where 24 bits put them, and each
  // map takes 2 MB instead of 4.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float border[4] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindTexture(GL_TEXTURE_2D, GLuint(previousTexture));
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previousFramebuffer));
  return complete;
}

bool ShadowCache::Holds(const Mat4& lightViewProj, const std::vector<Caster>& casters) const {
  return valid_ && lightViewProj == lightViewProj_ && casters == casters_;
}

bool ShadowCache::BeginRedraw(int size, const Mat4& lightViewProj, const std::vector<Caster>& casters) {
  if (!texture_ || size != size_) {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    texture_ = framebuffer_ = 0;
    valid_ = false;
    if (!MakeDepthMap(size, texture_, framebuffer_)) return false;
    size_ = size;
    copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  }
  lightViewProj_ = lightViewProj;
  casters_ = casters;  // grows to the scene's count once, then reuses its storage
  valid_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void ShadowCache::CopyInto(GLuint shadowTexture, GLuint shadowFramebuffer, const GlProgram* drawCopy, GLuint emptyVao) {
  if (drawCopy) {
    if (!plainSampler_) {  // once
      glGenSamplers(1, &plainSampler_);
      glSamplerParameteri(plainSampler_, GL_TEXTURE_COMPARE_MODE, GL_NONE);
      glSamplerParameteri(plainSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glSamplerParameteri(plainSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glDepthFunc(GL_ALWAYS);
    glUseProgram(drawCopy->id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindSampler(0, plainSampler_);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindSampler(0, 0);
    glDepthFunc(GL_LEQUAL);
    return;
  }
  // A straight copy of the texels where the driver has one (GL 4.3); a software rasteriser
  // turns a depth blit into a draw over every texel.
  if (copyImage_) {
    glCopyImageSubData(texture_, GL_TEXTURE_2D, 0, 0, 0, 0, shadowTexture, GL_TEXTURE_2D, 0, 0, 0, 0, size_, size_, 1);
    return;
  }
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer);
  glBlitFramebuffer(0, 0, size_, size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

}  // namespace tl
