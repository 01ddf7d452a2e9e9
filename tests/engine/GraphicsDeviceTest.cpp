// Opening the GL device: with multisampling left to it, a software rasteriser ends with one
// working single-sampled context (it is never handed the multisampled one it cannot afford).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <string>
#include <vector>

#include "engine/render/GraphicsDevice.h"

namespace tl {
namespace graphics_device_test {

TEST(GraphicsDevice, AutomaticMultisamplingGivesASoftwareRasteriserOneSingleSampledContext) {
  GraphicsOptions o = GraphicsOptions::Offscreen(64, 48);
  o.samples = -1;  // automatic: 4 on a GPU, none in software
  std::string error;
  std::unique_ptr<GraphicsDevice> device = GraphicsDevice::Create(o, error);
  if (!device) GTEST_SKIP() << "no GL context can be made here: " << error;
  if (device->rendererName().find("llvmpipe") == std::string::npos &&
      device->rendererName().find("softpipe") == std::string::npos)
    GTEST_SKIP() << "not a software rasteriser: " << device->rendererName();
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(device->samples(), 0);
  GLint samples = -1;
  glGetIntegerv(GL_SAMPLES, &samples);
  EXPECT_EQ(samples, 0);

  // The context it kept is the one that draws.
  glClearColor(0.f, 1.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(device->ReadPixels(rgba, w, h));
  ASSERT_EQ(w, 64);
  ASSERT_EQ(h, 48);
  EXPECT_EQ(rgba[1], 255);
  EXPECT_EQ(rgba[0], 0);
}

}  // namespace graphics_device_test
}  // namespace tl
