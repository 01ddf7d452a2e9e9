// The offscreen target shared by cached camera pictures and the scaled 3D view: made once per
// size, complete, and holding what was drawn into it.
#include <gtest/gtest.h>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTarget.h"

namespace tl {
namespace render_target_test {

// Takes one RenderTarget through its whole life on an offscreen GL device: empty, sized, asked for
// the same size again, resized, drawn into, read back and freed. Resize returns true when it made
// something and false when the size already matched, so false does not mean failure. The steps
// share the target and the GL framebuffer binding, so their order matters.
TEST(RenderTarget, IsRemadeOnlyForANewSizeAndKeepsWhatWasDrawn) {
  GraphicsOptions o = GraphicsOptions::Offscreen(64, 32);
  std::string error;
  auto device = GraphicsDevice::Create(o, error);
  if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;

  RenderTarget target;
  EXPECT_FALSE(target.valid());
  EXPECT_TRUE(target.Resize(40, 20));
  const GLuint first = target.framebuffer();
  EXPECT_FALSE(target.Resize(40, 20)) << "same size: nothing is made";
  EXPECT_EQ(target.framebuffer(), first);
  EXPECT_EQ(target.width(), 40);
  EXPECT_EQ(target.height(), 20);

  // Starting at -1 keeps a query that wrote nothing from passing as framebuffer 0.
  GLint bound = -1;
  EXPECT_TRUE(target.Resize(24, 12));
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0) << "making a target leaves the bound framebuffer as it was";
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, 24, 12);
  glClearColor(1.f, 0.5f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  uint8_t corner[4] = {}, far[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
  glReadPixels(23, 11, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, far);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (const uint8_t* p : {corner, far}) {
    EXPECT_EQ(p[0], 255);
    // Half of 255 is 127.5, which may be stored as 127 or 128.
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 0);
  }

  target.Free();
  EXPECT_FALSE(target.valid());
  EXPECT_EQ(target.width(), 0);
}

}  // namespace render_target_test
}  // namespace tl
